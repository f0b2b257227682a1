#include "ReadArticles.h"

#include "ArticleRecord.h"
#include "ArticleSink.h"

#include "common/Formats.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <algorithm>

using TextFunctions::GetField;
using TextFunctions::NoAnswer;
using namespace ArticleOps;

namespace ReadArticles {

namespace {

void logNextAnswer(OperationContext& ctx, const QString& answer) {
    ctx.logLine(QString(45, u'='));
    ctx.logLine(QStringLiteral("107="));
    ctx.logLine(QStringLiteral("astr=") + answer);
    ctx.logLine(QStringLiteral("astrhex=") + TextFunctions::HexDump(answer));
    ctx.logLine(QStringLiteral("К О Д "));
}

enum class WalkEnd {
    Bound,         // the article that reached the bound was read (or "Стоп")
    Quiet,         // an answer without a number where one is expected (an empty table included)
    SilentAtStart, // no answer to "L" or "F"
    SilentInWalk,  // no answer to "N"
};

// The walk over the article table: "L" for the extent, "F" from the start code, then "N" while the code just
// read is below the bound. `r` is the grid row of the last article, `counter` the counter label's text.
WalkEnd walk(OperationContext& ctx, RegisterLink& link, ArticleSink& sink, const QString& from, qint64 upper, int& r,
             QString& counter) {
    LinkState& state = ctx.linkState();
    const QString extent = link.ExecuteCommand(RegisterCommands::articleExtent());
    if (extent == NoAnswer()) {
        return WalkEnd::SilentAtStart;
    }
    const auto extentNumber = Formats::parseInteger(GetField(extent, 1));
    if (!extentNumber || *extentNumber <= 0) {
        return WalkEnd::Quiet;
    }
    qint64 bound = *extentNumber;

    QString answer = link.ExecuteCommand(RegisterCommands::firstArticle(from));
    r = 1;
    if (GetField(answer, 1) == QLatin1String("-3000")) {
        return WalkEnd::Quiet;
    }
    sink.setRow(r, ArticleRecord::rowFromAnswer(answer, state.protocolVariant));
    counter = GetField(answer, 1);
    ctx.setCounterText(counter);
    if (answer == NoAnswer()) {
        return WalkEnd::SilentAtStart;
    }
    bound = std::min(bound, upper);

    for (;;) {
        const auto code = Formats::parseInteger(GetField(answer, 1));
        if (!code) {
            return WalkEnd::Quiet;
        }
        if (*code >= bound) {
            return WalkEnd::Bound;
        }
        // After "Стоп" one more article is read, then the walk ends.
        if (ctx.stopRequested()) {
            bound = 0;
        }
        answer = link.ExecuteCommand(RegisterCommands::nextArticle());
        logNextAnswer(ctx, answer);
        if (answer == NoAnswer()) {
            return WalkEnd::SilentInWalk;
        }
        ++r;
        counter = GetField(answer, 1);
        ctx.setCounterText(counter);
        sink.setRow(r, ArticleRecord::rowFromAnswer(answer, state.protocolVariant));
        // Variant 0 registers also end right after the article in hand.
        if (state.protocolVariant == 0 && ctx.stopRequested()) {
            bound = 0;
        }
    }
}

} // namespace

ArticleResult run(OperationContext& ctx, ArticleSink& sink, const QString& from, const QString& to) {
    LinkState& state = ctx.linkState();
    Start start = begin(ctx, LinkOperation::ReadArticles, CodeRange{from, to}, Gate::Connected);
    if (start.goOn() || start.ended->outcome != ArticleOutcome::BadRange) {
        // Variant 0 registers keep no unit and weighed flag worth showing; their cells are still filled.
        sink.setColumnCount(state.protocolVariant == 0 ? 13 : ArticleSheet::kArticleColumns);
    }
    if (!start.goOn()) {
        return *start.ended;
    }
    ctx.setCounterText(kReading);

    RegisterLink link(ctx, LinkOperation::ReadArticles);
    if (auto failed = openFailed(ctx, link.OpenLink())) {
        return *failed;
    }
    ctx.setPhase(OperationPhase::Reading);

    sink.setEditingMode(false);
    sink.clearArticleRows();
    int r = 0;
    QString counter = QStringLiteral("0");
    ctx.setCounterText(counter);

    state.registerTitle = QStringLiteral(" ");
    const QString identity = link.ExecuteCommand(RegisterCommands::readParameter(QStringLiteral("IDnumber")));
    state.registerTitle = GetField(identity, 1);
    // No test of the first letter here: whatever the register calls itself is shown.
    ctx.reportConnection(ConnectionState::Connected, state.registerTitle);

    ArticleResult result;
    const WalkEnd end = walk(ctx, link, sink, from, start.high, r, counter);
    result.rowsRead = r;
    switch (end) {
    case WalkEnd::SilentInWalk:
        // The rows read so far stay; the grid keeps its length.
        link.CloseLinkMethod();
        result.outcome = ArticleOutcome::NoLink;
        result.message = kNoLink;
        return result;
    case WalkEnd::SilentAtStart:
        // The connect went through but the register stopped answering: that is no empty table.
        link.CloseLink();
        sink.setRowCount(r + 2);
        result.outcome = ArticleOutcome::NoLink;
        result.message = kNoLink;
        return result;
    case WalkEnd::Bound:
        result.message = state.resultMessage;
        result.outcome = ArticleOutcome::Done;
        break;
    case WalkEnd::Quiet:
        result.outcome = ArticleOutcome::Quiet;
        break;
    }
    if (counter == QLatin1String("0")) {
        result.outcome = ArticleOutcome::NoArticles;
        result.message = kNoArticles;
    }
    sink.setRowCount(r + 2);
    link.CloseLink();
    return result;
}

} // namespace ReadArticles
