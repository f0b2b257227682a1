// Feeds arbitrary register bytes through the command exchange: receive, normalisation, error rule, GetField.
// The first byte picks the protocol variant and the transport; the rest is what the register sends back.
#include "support/ScriptedTransport.h"

#include "common/Win1251.h"
#include "link/ErrorRule.h"
#include "link/FrameCodec.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const int variant = data[0] % 3;
    const bool lan = (data[0] & 0x04) != 0;
    const bool splitAnswer = (data[0] & 0x08) != 0;
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    ScriptedContext ctx(lan ? LinkSettings{"LAN", "127.0.0.1"} : LinkSettings{"COM3", "9600"});
    ctx.linkState().protocolVariant = variant;
    // The session greeting and the answers come from the same bytes, so odd greetings are tried too.
    int requests = 0;
    ctx.peer.respond = [&](const QByteArray& request) -> QByteArray {
        if (request == FrameCodec::SessionClose()) {
            return {};
        }
        ++requests;
        if (!splitAnswer) {
            return answer;
        }
        const qsizetype half = answer.size() / 2;
        return requests % 2 ? answer.left(half) : answer.mid(half);
    };
    {
        RegisterLink link(ctx, (data[0] & 0x10) ? LinkOperation::Method : LinkOperation::ReadJournal);
        if (link.OpenLink()) {
            const QString response = link.ExecuteCommand(QStringLiteral("125"), QStringLiteral("0\t7\t"));
            for (int n = 0; n < 6; ++n) {
                TextFunctions::GetField(response, n);
            }
            TextFunctions::HexDump(response);
            link.CloseLink();
        }
    }

    const QString text = Win1251::decode(answer);
    for (int v = 0; v < 3; ++v) {
        ErrorRule::FindErrorCode(text, QStringLiteral("107"), v, lan);
    }
    TextFunctions::ParseHexValue(text.left(12));
    QString between;
    TextFunctions::ExtractBetween(text, QStringLiteral("}-"), QString(QChar(0x05)), between);
    return 0;
}
