/*
 * Holds the common opening steps of the article operations. begin checks the code range, runs the
 * connect, applies the gate and the stop request, then waits. A caller goes on only while
 * Start::ended is unset, opens its own link and passes the outcome to openFailed. Either function
 * hands back a finished ArticleResult when the operation must end early.
 */
#include "ArticleOperation.h"

#include "common/Formats.h"
#include "link/OperationContext.h"

namespace ArticleOps {

namespace {

ArticleResult ended(ArticleOutcome outcome, const QString& message = QString(),
                    const std::optional<LinkError>& linkError = std::nullopt) {
    ArticleResult r;
    r.outcome = outcome;
    r.message = message;
    r.linkError = linkError;
    return r;
}

} // namespace

// Both fields are checked before returning, so one message can name two bad entries.
QString rangeProblem(const QString& from, const QString& to) {
    QStringList lines;
    if (!Formats::parseInteger(from)) {
        lines << QStringLiteral("В поле «с» должно быть целое число, а не «%1».").arg(from);
    }
    if (!Formats::parseInteger(to)) {
        lines << QStringLiteral("В поле «по» должно быть целое число, а не «%1».").arg(to);
    }
    if (lines.isEmpty()) {
        return QString();
    }
    lines << QStringLiteral("Операция не выполнена.");
    return lines.join(u'\n');
}

Start begin(OperationContext& ctx, LinkOperation operation, const std::optional<CodeRange>& range, Gate gate) {
    Start start;
    if (range) {
        const QString problem = rangeProblem(range->from, range->to);
        if (!problem.isEmpty()) {
            start.ended = ended(ArticleOutcome::BadRange, problem);
            return start;
        }
        // Dereferencing is sound because rangeProblem has just parsed both texts with the same
        // function.
        start.low = *Formats::parseInteger(range->from);
        start.high = *Formats::parseInteger(range->to);
    }

    start.connect = CheckRegister::run(ctx);
    ctx.linkState().resultMessage = kDone;
    // Gate::AnyRegister skips this exit, so the writer goes on without a connected register.
    if (gate == Gate::Connected && !start.connect.connected) {
        start.ended = ended(ArticleOutcome::NotConnected, QString(), start.connect.linkError);
        return start;
    }
    if (ctx.stopRequested()) {
        // "Стоп" while the connect ran: nothing of the operation's own is sent.
        start.ended = ended(ArticleOutcome::Stopped);
        return start;
    }
    // The stop request is tested before this wait, not after it; a stop during the wait is left to
    // the caller.
    ctx.sleepMs(LinkTable::row(operation).afterConnectMs);
    return start;
}

std::optional<ArticleResult> openFailed(OperationContext& ctx, const LinkOpen& open) {
    // The sense is inverted: nullopt means the link opened and the caller may continue.
    if (open) {
        return std::nullopt;
    }
    reportLinkError(ctx, open.error());
    return ended(ArticleOutcome::LinkFailed, QString(), open.error());
}

} // namespace ArticleOps
