/*
 * Turns the command line into a month, a register and a file name, and has AccountantMonth write
 * the workbook. `parse` is the one place for the argument rules and runs twice: `checkArguments`
 * wants only its error text, and `run`, reached when that text is empty, takes the options
 * themselves.
 */
#include "ExportMonthCommand.h"

#include "reports/AccountantMonth.h"

QString ExportMonthCommand::details() const {
    return QStringLiteral(
        "Листы: «Z-отчёты» (обороты и возвраты по группам А…Х), «По дням», «По товарам» (с кодом УКТ ЗЕД из\n"
        "справочника), «По группам налога» (Z-отчёты против чеков). Месяц — это его Z-отчёты: чек относится к дню\n"
        "Z-отчёта своей смены; суммы чеков считаются по правилу «Проверки КЛЭФ».\n"
        "--all: все РРО, у которых в базе есть КЛЭФ.\n"
        "Коды выхода: 0 файл записан, 1 ошибка базы данных или записи файла, 2 ошибка вызова.");
}

// Options may stand anywhere among the words; the rest are collected in order, the month first and
// the ZN second. On failure `error` is set and nullopt returned; on success `error` is left
// untouched, so callers pass in an empty string.
std::optional<ExportMonthCommand::Options> ExportMonthCommand::parse(const QStringList& args, QString* error) {
    Options o;
    bool all = false;
    auto fail = [error](const QString& text) -> std::optional<Options> {
        *error = text;
        return std::nullopt;
    };
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--all")) {
            all = true;
        } else if (a == QLatin1String("--xlsx")) {
            if (i + 1 >= args.size()) {
                return fail(a + QStringLiteral(": не указано значение"));
            }
            o.xlsx = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("лишний аргумент: ") + a);
        } else {
            plain << a;
        }
    }
    if (plain.isEmpty()) {
        return fail(QStringLiteral("укажите месяц YYYY-MM"));
    }
    const QString monthText = plain.takeFirst();
    const auto month = AccountantMonth::parseMonth(monthText);
    if (!month) {
        return fail(QStringLiteral("\"%1\" — не месяц YYYY-MM").arg(monthText));
    }
    o.month = *month;
    // The month has already been taken out, so a month and two more words leave two here, and the
    // second of them is the extra one.
    if (plain.size() > 1) {
        return fail(QStringLiteral("лишний аргумент: ") + plain[1]);
    }
    // `value(0)` gives an empty string when only the month was named, where `plain[0]` would be
    // out of range.
    o.zn = plain.value(0);
    // True when both or neither were given: `--all` with a ZN compares true with true, neither of
    // them false with false.
    if (all == !o.zn.isEmpty()) {
        return fail(QStringLiteral("укажите заводской номер РРО или --all"));
    }
    if (o.xlsx.isEmpty()) {
        return fail(QStringLiteral("укажите файл: --xlsx FILE"));
    }
    return o;
}

QString ExportMonthCommand::checkArguments(const QStringList& args) const {
    QString error;
    parse(args, &error);
    return error;
}

int ExportMonthCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    QString error;
    // Dereferenced without a test because `execute` calls `run` only after `checkArguments` has
    // accepted the same arguments.
    const Options o = *parse(args, &error);
    const auto r = AccountantMonth::exportWorkbook(db, o.zn, o.month, o.xlsx);
    if (!r) {
        ctx.err << r.error() << "\n";
        return ExitFailure;
    }
    ctx.out << QStringLiteral("Z-отчётов: %1, оборот %2, возвраты %3; файл %4")
                   .arg(r->zReports.size())
                   .arg(r->zTurnover.text(), r->zReturns.text(), o.xlsx)
            << "\n";
    return ExitDone;
}
