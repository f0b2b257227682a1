#include "CheckRegister.h"

#include "OperationContext.h"
#include "RegisterCommands.h"
#include "RegisterLink.h"
#include "TextFunctions.h"

namespace CheckRegister {

bool isConnectedCaption(const QString& caption) {
    return !caption.isEmpty() && caption[0] == QChar(0x041A);
}

Result run(OperationContext& ctx) {
    Result result;
    LinkState& state = ctx.linkState();
    state.registerTitle = QStringLiteral("Korvalt");
    result.title = state.registerTitle;
    ctx.setBrand(QStringLiteral("Подключение..."), BrandColor::Grey);

    RegisterLink link(ctx, LinkOperation::CheckRegister);
    if (!link.OpenLink()) {
        return result;
    }
    result.linkOpened = true;

    const QString identity = link.ExecuteCommand(RegisterCommands::readParameter(QStringLiteral("IDnumber")));
    ctx.logLine(QStringLiteral("<a0 hex_=") + TextFunctions::HexDump(identity));
    // A silent register answers "™", whose field 1 is empty: that, too, is "Нет подключения".
    const QString id = TextFunctions::GetField(identity, 1);
    result.answered = identity != TextFunctions::NoAnswer();
    result.identity = id;
    result.connected = isConnectedCaption(id);
    state.registerTitle = result.connected ? id : notConnectedTitle();
    result.title = state.registerTitle;
    ctx.setBrand(state.registerTitle, result.connected ? BrandColor::Green : BrandColor::Red);

    const QString clock = TextFunctions::GetField(link.ExecuteCommand(RegisterCommands::readClock()), 1);
    ctx.logLine(QStringLiteral("<out_62= ") + clock);
    // The register writes dd-mm-yy; the log wants yymmdd.
    const QString date = clock.isEmpty() ? QString() : clock.mid(6, 2) + clock.mid(3, 2) + clock.mid(0, 2);
    ctx.logLine(QStringLiteral("RroTime_62= ") + date);

    link.CloseLink();
    return result;
}

} // namespace CheckRegister
