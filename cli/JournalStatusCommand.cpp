#include "JournalStatusCommand.h"

#include "db/RegisterStore.h"
#include "journal/ReadStatus.h"

QString JournalStatusCommand::details() const {
    return QStringLiteral(
        "По строке на РРО: ZN<TAB>последнее чтение до конца<TAB>дата последнего Z-отчёта в базе<TAB>ok или\n"
        "что требует внимания: «не читался N дн.» (больше двух суток), «нет Z-отчёта за вчера».\n"
        "Без аргументов и с --all — все РРО таблицы. Выход 0; 1 — ошибка базы данных или РРО нет в таблице.");
}

QString JournalStatusCommand::checkArguments(const QStringList& args) const {
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--all")) {
            return QStringLiteral("неизвестный аргумент \"%1\"").arg(a);
        }
    }
    return {};
}

int JournalStatusCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    QStringList named;
    for (const QString& a : args) {
        if (a != QLatin1String("--all") && !named.contains(a)) {
            named << a;
        }
    }
    const auto rows = RegisterStore(db).all();
    if (!rows) {
        ctx.err << "Ошибка Базы данных: " << rows.error() << "\n";
        return ExitFailure;
    }
    QStringList zns;
    for (const RegisterRow& row : *rows) {
        if ((named.isEmpty() || named.contains(row.zn)) && !zns.contains(row.zn)) {
            zns << row.zn;
        }
    }
    int rc = ExitDone;
    for (const QString& zn : named) {
        if (!zns.contains(zn)) {
            ctx.err << "РРО " << zn << " нет в базе данных\n";
            rc = ExitFailure;
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& zn : zns) {
        const auto row = ReadStatus::load(db, zn, now);
        if (!row) {
            ctx.err << "Ошибка Базы данных: " << row.error() << "\n";
            return ExitFailure;
        }
        ctx.out << ReadStatus::line(*row) << "\n";
    }
    return rc;
}
