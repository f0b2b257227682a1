/*
 * Prints one status line per register from the database alone, taking the registers from
 * ReadAllJournals and the content of each line from ReadStatus. Numbers that are not in the table
 * do not stop the others: they are named on stderr first and turn the final exit code into a
 * failure. A database error ends the run at once, after the lines already printed.
 */
#include "JournalStatusCommand.h"

#include "journal/ReadAllJournals.h"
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
    QStringList named = args;
    // `--all` alone leaves an empty list, the same as no arguments; next to a number it has no
    // effect and just that number is shown.
    named.removeAll(QStringLiteral("--all"));
    QStringList missing;
    const auto targets = ReadAllJournals::targetsOf(db, named, false, &missing);
    if (!targets) {
        ctx.err << "Ошибка Базы данных: " << targets.error() << "\n";
        return ExitFailure;
    }
    for (const QString& zn : missing) {
        ctx.err << "РРО " << zn << " нет в базе данных\n";
    }
    // Taken once before the loop, so the age of each register's last read is measured against the
    // same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const ReadAllJournals::Target& target : *targets) {
        const auto row = ReadStatus::load(db, target.zn, now);
        if (!row) {
            ctx.err << "Ошибка Базы данных: " << row.error() << "\n";
            return ExitFailure;
        }
        ctx.out << ReadStatus::line(*row) << "\n";
    }
    return missing.isEmpty() ? ExitDone : ExitFailure;
}
