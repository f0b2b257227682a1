/*
 * Sends the single command that empties the register's article table and turns its answer into an
 * ArticleResult. The order of steps matters: begin() may end the operation early, then the link is
 * opened, the command is sent and the link is closed. After a failed open or after the close, the
 * counter returns to "0" and the sink's Ukz state is shown again, so neither stays in its working
 * state.
 */
#include "DeleteArticles.h"

#include "ArticleSink.h"

#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

namespace DeleteArticles {

ArticleResult run(OperationContext& ctx, ArticleSink& sink) {
    using namespace ArticleOps;
    LinkState& state = ctx.linkState();
    const Start start = begin(ctx, LinkOperation::DeleteArticles, std::nullopt, Gate::Connected);
    if (!start.goOn()) {
        return *start.ended;
    }

    ctx.setCounterText(kDeleting);
    sink.setUkzVisible(false);

    RegisterLink link(ctx, LinkOperation::DeleteArticles);
    if (auto failed = openFailed(ctx, link.OpenLink())) {
        ctx.setCounterText(QStringLiteral("0")); // not left saying "wait"
        sink.setUkzVisible(true);
        return *failed;
    }
    ctx.setPhase(OperationPhase::Writing);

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

    // Judged by the command's own answer; the text CloseLink returned is only logged, and only for
    // a LAN link.
    const bool silent = answer == TextFunctions::NoAnswer();
    ArticleResult result;
    result.outcome = silent ? ArticleOutcome::NoLink : ArticleOutcome::Done;
    result.message = silent ? kNoLink : state.resultMessage;
    return result;
}

} // namespace DeleteArticles
