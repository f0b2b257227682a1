/*
 * Does the common work of the commands that talk to one register: separates the register number
 * and the shared options from the command's own arguments, finds the register's row, sets up the
 * operation context and hands over to runOnRegister(). checkArguments() and run() both go through
 * split(), so a subclass sees the same remaining arguments in its check and in its run. run() does
 * not look at the error from split() and needs the check to have come first. The context and the
 * row live only for the length of run(), so a subclass must not keep references to them.
 */
#include "RegisterCommand.h"

#include "db/RegisterStore.h"
#include "link/BasicContext.h"

namespace {

struct Split {
    QString zn;
    QString logFile;
    bool fast = false;
    QStringList rest;
    QString error;
};

// Works by position: the first argument without "--" that is not the log file's name becomes the
// register number, and what is not recognised goes to rest in its order. From `--from-z 5 123` it
// takes 5 as the number and leaves `--from-z 123`, so the register number has to stand before
// options that have values.
Split split(const QStringList& args, bool offersFast) {
    Split s;
    for (int i = 0; i < args.size(); ++i) {
        // For a command without fast exchange the flag lands in rest, where the subclass's own
        // check decides on it.
        if (offersFast && args[i] == QLatin1String("--fast")) {
            s.fast = true;
        } else if (args[i] == QLatin1String("--exchange-log")) {
            if (i + 1 >= args.size()) {
                s.error = QStringLiteral("--exchange-log: не указан файл");
                return s;
            }
            s.logFile = args[++i];
        } else if (s.zn.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            s.zn = args[i];
        } else {
            s.rest << args[i];
        }
    }
    if (s.zn.isEmpty()) {
        s.error = QStringLiteral("не указан заводской номер РРО");
    }
    return s;
}

} // namespace

QString RegisterCommand::registerSynopsis(const QString& more, bool offersFast) {
    return QStringLiteral("ZN") + (more.isEmpty() ? QString() : QStringLiteral(" ") + more) +
           (offersFast ? QStringLiteral(" [--fast]") : QString()) + QStringLiteral(" [--exchange-log FILE]");
}

QString RegisterCommand::checkArguments(const QStringList& args) const {
    const Split s = split(args, offersFastExchange());
    return s.error.isEmpty() ? checkRegisterArguments(s.rest) : s.error;
}

int RegisterCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    const Split s = split(args, offersFastExchange());
    const auto found = RegisterStore(db).findByZn(s.zn);
    if (!found) {
        ctx.err << "Ошибка Базы данных: " << found.error() << "\n";
        return ExitFailure;
    }
    // The result has two levels: the outer one fails on a database error, the inner one is empty
    // when no row has this number.
    if (!found->has_value()) {
        ctx.err << "РРО " << s.zn << " нет в базе данных\n";
        return ExitFailure;
    }
    const RegisterRow& reg = **found;
    BasicContext op(LinkSettings{reg.pass, reg.ip, s.fast});
    op.setMessageStream(&ctx.out);
    // The log is attached before runOnRegister(), so it is in place when the subclass starts its
    // exchange.
    if (!s.logFile.isEmpty() && !op.setLogFile(s.logFile)) {
        ctx.err << "Не удалось открыть файл журнала обмена: " << s.logFile << "\n";
        return ExitUsage;
    }
    return runOnRegister(s.rest, ctx, db, reg, op);
}

void RegisterCommand::printLinkError(CommandContext& ctx, const RegisterRow& reg, const LinkError& error) {
    // simplified() turns line breaks in the link's message into spaces, which keeps the error on
    // one line.
    QString why = error.message.simplified();
    ctx.err << "РРО " << reg.zn << ": связь не открыта (" << reg.pass << " " << reg.ip << "): " << why << "\n";
}

void RegisterCommand::printNotConnected(CommandContext& ctx, const RegisterRow& reg,
                                        const CheckRegister::Result& connect) {
    // The order matters: `answered` is looked at only when the link opened, and the identity only
    // when there was an answer.
    if (connect.linkError) {
        printLinkError(ctx, reg, *connect.linkError);
    } else if (!connect.answered) {
        ctx.err << "РРО " << reg.zn << " не отвечает\n";
    } else {
        ctx.err << "РРО " << reg.zn << " ответил идентификатором \"" << connect.identity
                << "\", который не начинается с кириллической \"К\"\n";
    }
}
