/*
 * Runs the register check and reports the opened link and the identified register separately.
 */
#include "CheckCommand.h"

#include "link/BasicContext.h"
#include "link/CheckRegister.h"

int CheckCommand::runOnRegister(const QStringList&, CommandContext& ctx, Database&, const RegisterRow& reg,
                                BasicContext& op) {
    const CheckRegister::Result r = CheckRegister::run(op);
    // An open link is not yet success: the title and variant are printed even when the command
    // goes on to end with 1.
    if (r.linkOpened()) {
        ctx.out << r.title << "\n";
        ctx.out << "variant " << op.linkState().protocolVariant << "\n";
    }
    if (r.connected) {
        return ExitDone;
    }
    printNotConnected(ctx, reg, r);
    return ExitFailure;
}
