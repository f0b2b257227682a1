/*
 * Opens a link, asks the register for its identity and clock, and closes the link again. The
 * identity alone decides whether the register counts as connected, and that verdict goes to the
 * result, the shared link state and the context. The clock is only logged.
 */
#include "CheckRegister.h"

#include "LinkMessages.h"
#include "OperationContext.h"
#include "RegisterCommands.h"
#include "RegisterLink.h"
#include "TextFunctions.h"

namespace CheckRegister {

bool isConnectedIdentity(const QString& identity) {
    // U+041A is the Cyrillic capital Ka, so a Latin K does not match; testing for empty first
    // keeps the index valid.
    return !identity.isEmpty() && identity[0] == QChar(0x041A);
}

Result run(OperationContext& ctx, bool tellLinkFailure) {
    Result result;
    LinkState& state = ctx.linkState();
    ctx.setPhase(OperationPhase::Connecting);
    state.registerTitle = LinkMessages::korvalt();
    result.title = state.registerTitle;
    ctx.reportConnection(ConnectionState::Connecting, QString());

    RegisterLink link(ctx, LinkOperation::CheckRegister);
    if (const LinkOpen open = link.OpenLink(); !open) {
        reportLinkError(ctx, open.error(), tellLinkFailure);
        result.linkError = open.error();
        return result;
    }

    const QString identity = link.ExecuteCommand(RegisterCommands::readParameter(QStringLiteral("IDnumber")));
    ctx.logLine(QStringLiteral("<a0 hex_=") + TextFunctions::HexDump(identity));
    // A silent register answers "™", whose field 1 is empty: that, too, is "Нет подключения".
    const QString id = TextFunctions::GetField(identity, 1);
    // Kept apart from connected: a register may answer with an identity that does not pass the
    // test.
    result.answered = identity != TextFunctions::NoAnswer();
    result.identity = id;
    result.connected = isConnectedIdentity(id);
    state.registerTitle = result.connected ? id : LinkMessages::notConnected();
    result.title = state.registerTitle;
    ctx.reportConnection(result.connected ? ConnectionState::Connected : ConnectionState::NotConnected,
                         result.connected ? id : QString());

    const QString clock = TextFunctions::GetField(link.ExecuteCommand(RegisterCommands::readClock()), 1);
    ctx.logLine(QStringLiteral("<out_62= ") + clock);
    // The register writes dd-mm-yy; the log wants yymmdd.
    const QString date = clock.isEmpty() ? QString() : clock.mid(6, 2) + clock.mid(3, 2) + clock.mid(0, 2);
    ctx.logLine(QStringLiteral("RroTime_62= ") + date);

    link.CloseLink();
    return result;
}

} // namespace CheckRegister
