/*
 * The Database lives on the stack of `execute`, so `run` only borrows it and must not keep the
 * reference; both streams are flushed after `run` returns, whatever its exit code.
 */
#include "DatabaseCommand.h"

#include "db/Database.h"

int DatabaseCommand::execute(const QStringList& args, CommandContext& ctx) {
    const QString problem = checkArguments(args);
    if (!problem.isEmpty()) {
        return usageError(ctx, problem);
    }
    Database db(DatabaseConfig::fromWorkingFolder(ctx.workingFolder));
    const DbStatus st = db.open();
    if (!st) {
        ctx.err << "Ошибка Базы данных (" << db.config().describe() << "): " << st.error() << "\n";
        ctx.err.flush();
        return ExitUsage;
    }
    const int rc = run(args, ctx, db);
    ctx.out.flush();
    ctx.err.flush();
    return rc;
}
