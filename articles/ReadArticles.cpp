#include "ReadArticles.h"

#include "ArticleRecord.h"
#include "ArticleSink.h"

#include "link/CheckRegister.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <algorithm>

using TextFunctions::GetField;
using TextFunctions::NoAnswer;

namespace ReadArticles {

namespace {

void logNextAnswer(OperationContext& ctx, const QString& answer) {
    ctx.logLine(QString(45, u'='));
    ctx.logLine(QStringLiteral("107="));
    ctx.logLine(QStringLiteral("astr=") + answer);
    ctx.logLine(QStringLiteral("astrhex=") + TextFunctions::HexDump(answer));
    ctx.logLine(QStringLiteral("К О Д "));
}

} // namespace

Result run(OperationContext& ctx, ArticleSink& sink, const QString& from, const QString& to) {
    using namespace ArticleOps;
    Result result;
    LinkState& state = ctx.linkState();

    const QString rangeError = rangeProblem(from, to);
    if (!rangeError.isEmpty()) {
        ctx.notify(kCaption, rangeError);
        result.outcome = Outcome::BadRange;
        return result;
    }
    const qint64 upper = *wholeNumber(to);

    CheckRegister::run(ctx);
    state.resultMessage = kDone;
    // Variant 0 registers keep no unit and weighed flag worth showing; their cells are still filled.
    sink.setColumnCount(state.protocolVariant == 0 ? 13 : ArticleSheet::kArticleColumns);
    if (!CheckRegister::isConnectedCaption(ctx.brandCaption())) {
        return result;
    }

    state.allowRun();
    qint64 bound = 0;
    ctx.setCounterText(kReading);
    ctx.sleepMs(kWaits.readBeforeOpenMs);

    RegisterLink link(ctx, LinkOperation::ReadArticles);
    if (!link.OpenLink()) {
        result.outcome = Outcome::LinkFailed;
        return result;
    }

    sink.setEditingMode(false);
    sink.clearArticleRows();
    int r = 0;
    QString counter = QStringLiteral("0");
    ctx.setCounterText(counter);

    state.registerTitle = QStringLiteral(" ");
    const QString identity = link.ExecuteCommand(RegisterCommands::readParameter(QStringLiteral("IDnumber")));
    state.registerTitle = GetField(identity, 1);
    ctx.setBrand(state.registerTitle, BrandColor::Green);

    // Every answer without a number where one is expected ends the walk quietly; the grid keeps what was read.
    bool silent = false;
    bool summary = false;
    [&] {
        const QString extent = link.ExecuteCommand(RegisterCommands::articleExtent());
        if (extent == NoAnswer()) {
            silent = true;
            return;
        }
        const auto b = wholeNumber(GetField(extent, 1));
        if (!b || *b <= 0) {
            return;
        }
        bound = *b;

        QString answer = link.ExecuteCommand(RegisterCommands::firstArticle(from));
        r = 1;
        if (GetField(answer, 1) == QLatin1String("-3000")) {
            return;
        }
        sink.setRow(r, ArticleRecord::rowFromAnswer(answer, state.protocolVariant));
        counter = GetField(answer, 1);
        ctx.setCounterText(counter);
        if (answer == NoAnswer()) {
            silent = true;
            return;
        }
        bound = std::min(bound, upper);

        for (;;) {
            const auto code = wholeNumber(GetField(answer, 1));
            if (!code) {
                return;
            }
            if (*code >= bound) {
                break;
            }
            // After "Стоп" one more article is read, then the walk ends.
            if (state.stopped()) {
                bound = 0;
            }
            answer = link.ExecuteCommand(RegisterCommands::nextArticle());
            logNextAnswer(ctx, answer);
            if (answer == NoAnswer()) {
                link.CloseLinkMethod();
                ctx.notify(kCaption, kNoLink);
                result.outcome = Outcome::NoLink;
                result.rowsRead = r;
                silent = true;
                return;
            }
            ++r;
            counter = GetField(answer, 1);
            ctx.setCounterText(counter);
            sink.setRow(r, ArticleRecord::rowFromAnswer(answer, state.protocolVariant));
            if (state.protocolVariant == 0 && state.stopped()) {
                bound = 0;
            }
        }
        summary = true;
    }();

    if (result.outcome == Outcome::NoLink) {
        return result;
    }
    result.rowsRead = r;
    if (silent) {
        // The connect went through but the register stopped answering: that is no empty table.
        link.CloseLink();
        sink.setRowCount(r + 2);
        ctx.notify(kCaption, kNoLink);
        result.outcome = Outcome::NoLink;
        return result;
    }
    if (summary) {
        ctx.notify(kCaption, state.resultMessage);
        result.outcome = Outcome::Done;
    } else {
        result.outcome = Outcome::Quiet;
    }
    if (counter == QLatin1String("0")) {
        ctx.notify(kCaption, kNoArticles);
        result.outcome = Outcome::NoArticles;
    }
    sink.setRowCount(r + 2);
    link.CloseLink();
    return result;
}

} // namespace ReadArticles
