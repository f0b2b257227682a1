/*
 * Builds the usage line from each command's own name and synopsis, so help and error messages show
 * the same text.
 */
#include "Command.h"

QString Command::usage() const {
    const QString s = synopsis();
    return QStringLiteral("ravikpro-cli [--workdir DIR] %1%2").arg(name(), s.isEmpty() ? QString() : u' ' + s);
}

int Command::usageError(CommandContext& ctx, const QString& message) const {
    ctx.err << "ravikpro-cli " << name() << ": " << message << "\n"
            << "Использование: " << usage() << "\n";
    ctx.err.flush();
    return ExitUsage;
}
