#include "DeleteArticles.h"

#include "ArticleSink.h"

#include "link/CheckRegister.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

namespace DeleteArticles {

Result run(OperationContext& ctx, ArticleSink& sink) {
    using namespace ArticleOps;
    Result result;
    LinkState& state = ctx.linkState();

    CheckRegister::run(ctx);
    state.resultMessage = kDone;
    ctx.sleepMs(kWaits.deleteAfterConnectMs);
    if (!CheckRegister::isConnectedCaption(ctx.brandCaption())) {
        return result;
    }

    ctx.setCounterText(kDeleting);
    sink.setUkzVisible(false);

    RegisterLink link(ctx, LinkOperation::DeleteArticles);
    if (!link.OpenLink()) {
        ctx.setCounterText(QStringLiteral("0")); // not left saying "wait"
        sink.setUkzVisible(true);
        result.outcome = Outcome::LinkFailed;
        return result;
    }

    const QString answer = link.ExecuteCommand(RegisterCommands::deleteAllArticles());
    const bool lan = link.isLan();
    const QString reply = link.CloseLink();
    if (lan) {
        ctx.logLine(QStringLiteral("Удаление ТОВАРОВ результат"));
        ctx.logLine(QStringLiteral("<Stop hex_=") + TextFunctions::HexDump(reply));
        ctx.logLine(QStringLiteral("<out_a= ") + reply);
    }

    ctx.setCounterText(QStringLiteral("0"));
    sink.setUkzVisible(true);

    const bool silent = answer == TextFunctions::NoAnswer();
    result.outcome = silent ? Outcome::NoLink : Outcome::Done;
    result.message = silent ? kNoLink : state.resultMessage;
    ctx.notify(kCaption, result.message);
    return result;
}

} // namespace DeleteArticles
