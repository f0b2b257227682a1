/*
 * Replaces the database with the one from a backup archive, in two steps on one RestoreDatabase
 * object: check() comes first, and replace() runs only if it succeeded. Both leave their outcome
 * in the same status, so one test reports either failure.
 */
#include "RestoreCommand.h"

#include "db/RestoreDatabase.h"

#include <QDateTime>
#include <QFileInfo>

QString RestoreCommand::details() const {
    return QStringLiteral("ARCHIVE — архив резервной копии (Arch/ДД-ММ-ГГ/чч мм сс.zip) с одним файлом bazess.db.\n"
                          "Архив и база в нём проверяются до замены; прежняя база сохраняется как\n"
                          "bazes/bazess_2.db (более ранняя копия получает в имени дату и время).\n"
                          "Код 1: архив отклонён или база занята, текущая база не изменена.");
}

int RestoreCommand::execute(const QStringList& args, CommandContext& ctx) {
    if (args.size() != 1) {
        return usageError(ctx, args.isEmpty() ? QStringLiteral("не указан архив")
                                              : QStringLiteral("лишний аргумент \"%1\"").arg(args[1]));
    }
    RestoreDatabase restore(ctx.workingFolder);
    // A relative path is resolved against the current directory, not against the working folder
    // given to RestoreDatabase.
    DbStatus st = restore.check(QFileInfo(args.first()).absoluteFilePath());
    if (st) {
        st = restore.replace(QDateTime::currentDateTime());
    }
    if (!st) {
        ctx.err << st.error() << "\n";
        return ExitFailure;
    }
    ctx.out << restore.doneText() << "\n";
    return ExitDone;
}
