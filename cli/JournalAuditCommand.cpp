/*
 * Checks the stored journals of one register or of several and gives the findings out as lines on
 * the output or as a CSV file. `parse` serves both `checkArguments` and `run`. `run` first
 * collects the findings of every register in one list, so a database error on a later register
 * ends the command before any finding is printed or written. The exit code is taken from that same
 * list.
 */
#include "JournalAuditCommand.h"

#include "articles/ArticleCsv.h"
#include "common/Formats.h"
#include "common/Win1251.h"
#include "db/AuditStore.h"
#include "db/DbMessages.h"
#include "journal/JournalAudit.h"

#include <QSaveFile>

QString JournalAuditCommand::details() const {
    return QStringLiteral(
        "Проверяет записанные Z-отчёты и документы: нумерацию Z-отчётов и документов без пропусков и повторов,\n"
        "принадлежность документов Z-отчётам, обороты и возвраты по группам А…Х против чеков, смены длиннее\n"
        "24 часов, Z-отчёты без продаж, дни продаж без Z-отчёта. Правила — в README («Проверка КЛЭФ»).\n"
        "Строка находки: ВАЖНОСТЬ<TAB>ЗН<TAB>Z<TAB>ДОКУМЕНТ<TAB>ТЕКСТ (ошибка, предупреждение, сведения).\n"
        "--all: все РРО, у которых в базе есть КЛЭФ. --from, --to: находки за эти дни (DD-MM-YY).\n"
        "--csv FILE: находки в файл CSV (\";\", Windows-1251).\n"
        "Коды выхода: 0 ошибок нет, 1 есть «ошибка» или ошибка базы данных, 2 ошибка вызова.");
}

std::optional<JournalAuditCommand::Options> JournalAuditCommand::parse(const QStringList& args, QString* error) {
    Options o;
    auto fail = [error](const QString& text) -> std::optional<Options> {
        *error = text;
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--all")) {
            o.all = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            if (!o.zn.isEmpty()) {
                return fail(QStringLiteral("лишний аргумент: ") + a);
            }
            o.zn = a;
            continue;
        }
        // With `--all` and the ZN dealt with above, the known options left each need a value, so
        // it is fetched once for them. An unknown option as the last word is therefore reported as
        // lacking a value, not as unknown.
        if (i + 1 >= args.size()) {
            return fail(a + QStringLiteral(": не указано значение"));
        }
        const QString value = args[++i];
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const auto date = Formats::parseDate(value);
            if (!date) {
                return fail(QStringLiteral("%1: \"%2\" — не дата DD-MM-YY").arg(a, value));
            }
            (a == QLatin1String("--from") ? o.from : o.to) = *date;
        } else if (a == QLatin1String("--csv")) {
            o.csv = value;
        } else {
            return fail(QStringLiteral("лишний аргумент: ") + a);
        }
    }
    // Equal sides mean that both or neither were given: `--all` with a ZN is true against true, no
    // choice at all false against false.
    if (o.all == !o.zn.isEmpty()) {
        return fail(QStringLiteral("укажите заводской номер РРО или --all"));
    }
    return o;
}

QString JournalAuditCommand::checkArguments(const QStringList& args) const {
    QString error;
    parse(args, &error);
    return error;
}

int JournalAuditCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    QString error;
    const Options o = *parse(args, &error);
    // With `--all` the ZN is empty, and this one-element list is replaced by the registers found.
    QStringList registers{o.zn};
    if (o.all) {
        const auto found = AuditStore(db).registersWithJournal();
        if (!found) {
            ctx.err << DbMessages::failed(found.error()) << "\n";
            return ExitFailure;
        }
        registers = *found;
    }
    QVector<JournalAudit::Finding> findings;
    for (const QString& zn : registers) {
        const auto one = JournalAudit::checkStored(db, zn);
        if (!one) {
            ctx.err << DbMessages::failed(one.error()) << "\n";
            return ExitFailure;
        }
        // The check itself is not told the period; `from` and `to` only filter its findings, and
        // stay null dates when not given.
        findings += JournalAudit::inPeriod(*one, o.from, o.to);
    }
    if (o.csv.isEmpty()) {
        for (const JournalAudit::Finding& f : findings) {
            ctx.out << JournalAudit::line(f) << "\n";
        }
    } else {
        // QSaveFile writes to a temporary file and replaces the target only in `commit`, so a
        // failed write leaves an existing file as it was.
        QSaveFile file(o.csv);
        QByteArray bytes = Win1251::encode(QStringLiteral("Важность;ЗН;Z;Документ;Текст\r\n"));
        for (const JournalAudit::Finding& f : findings) {
            QStringList cells = JournalAudit::fields(f);
            for (QString& cell : cells) {
                // Cells are quoted while still separate; after the join a `;` inside a text could
                // not be told from a separator.
                cell = ArticleCsv::quoteCell(cell);
            }
            bytes += Win1251::encode(cells.join(u';') + QStringLiteral("\r\n"));
        }
        // The order counts: the first step that fails skips the rest, so a short write is not
        // committed.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            ctx.err << "Ошибка записи файла " << o.csv << ": " << file.errorString() << "\n";
            return ExitFailure;
        }
        ctx.out << "Находок: " << findings.size() << ", файл " << o.csv << "\n";
    }
    // Findings outside the period were dropped above, so an error on another day does not affect
    // the exit code.
    return JournalAudit::hasErrors(findings) ? ExitFailure : ExitDone;
}
