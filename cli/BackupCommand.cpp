/*
 * Makes one backup archive of the database in the working folder and prints where it went.
 */
#include "BackupCommand.h"

#include "db/BackupDatabase.h"

#include <QDir>

QString BackupCommand::details() const {
    return QStringLiteral("Пишет архив Arch/ДД-ММ-ГГ/чч мм сс.zip с файлом bazess.db (пароль архива — XM.lic,\n"
                          "[Backup] Password) и печатает его путь. Код 1: архив не записан (или базы ещё нет,\n"
                          "или база на сервере PostgreSQL).");
}

int BackupCommand::execute(const QStringList& args, CommandContext& ctx) {
    // Tested before the backup is set up, so a mistyped argument leaves no archive behind.
    if (!args.isEmpty()) {
        return usageError(ctx, QStringLiteral("лишний аргумент \"%1\"").arg(args.first()));
    }
    BackupDatabase backup(ctx.workingFolder, QDateTime::currentDateTime());
    const BackupDatabase::Result r = backup.run();
    // Any outcome but Written puts its message on err, so out carries nothing but the archive path
    // and a script can read it directly.
    if (r.outcome != BackupDatabase::Outcome::Written) {
        ctx.err << r.message << "\n";
        return ExitFailure;
    }
    ctx.out << QDir::toNativeSeparators(r.archivePath) << "\n";
    return ExitDone;
}
