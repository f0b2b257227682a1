#include "CheckCommand.h"

#include "link/BasicContext.h"
#include "link/CheckRegister.h"

int CheckCommand::runOnRegister(const QStringList&, CommandContext& ctx, Database&, const RegisterRow& reg,
                                BasicContext& op) {
    const CheckRegister::Result r = CheckRegister::run(op);
    if (!r.linkOpened) {
        // The link's own message (printed above) names the problem.
        ctx.err << "РРО " << reg.zn << ": нет подключения (" << reg.pass << " " << reg.ip << ")\n";
        return ExitFailure;
    }
    ctx.out << op.brandCaption() << "\n";
    ctx.out << "variant " << op.linkState().protocolVariant << "\n";
    if (r.connected) {
        return ExitDone;
    }
    if (!r.answered) {
        ctx.err << "РРО " << reg.zn << " не отвечает\n";
    } else {
        ctx.err << "РРО " << reg.zn << " ответил идентификатором \"" << r.identity
                << "\", который не начинается с кириллической \"К\"\n";
    }
    return ExitFailure;
}
