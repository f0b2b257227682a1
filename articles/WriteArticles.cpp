#include "WriteArticles.h"

#include "ArticleRecord.h"
#include "ArticleSink.h"

#include "common/Formats.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <algorithm>

using TextFunctions::NoAnswer;
using Col = ArticleSheet::Column;

namespace WriteArticles {

namespace {

int lastFilledRow(const std::vector<ArticleRow>& rows) {
    for (int r = int(rows.size()) - 1; r > 0; --r) {
        const ArticleRow& row = rows[size_t(r)];
        for (int c = 0; c < row.storedWidth(); ++c) {
            if (!row.text(c).isEmpty()) {
                return r;
            }
        }
    }
    return 0;
}

} // namespace

ArticleResult run(OperationContext& ctx, ArticleSink& sink, std::vector<ArticleRow> rows, const QString& from,
                  const QString& to) {
    using namespace ArticleOps;
    LinkState& state = ctx.linkState();
    // The writer makes no test of the connect's outcome: whatever it found, the link is tried.
    const Start start = begin(ctx, LinkOperation::WriteArticles, CodeRange{from, to}, Gate::AnyRegister);
    if (!start.goOn()) {
        return *start.ended;
    }
    const qint64 low = start.low;
    const qint64 high = start.high;
    ArticleResult result;

    QString errorList; // WriteErrorList
    ctx.setCounterText(kWriting);
    // One empty row past the end, so the walk always finds a row without a code.
    rows.emplace_back();
    sink.setRowCount(int(rows.size()));

    RegisterLink link(ctx, LinkOperation::WriteArticles);
    if (auto failed = openFailed(ctx, link.OpenLink())) {
        return *failed;
    }
    ctx.setPhase(OperationPhase::Writing);
    ctx.setCounterText(QStringLiteral("0"));

    const ArticleRow empty;
    qint64 r = low;
    for (;;) {
        const ArticleRow& original = (r >= 0 && r < qint64(rows.size())) ? rows[size_t(r)] : empty;
        if (original.text(Col::Code).isEmpty() || ctx.stopRequested() || r > high) {
            break;
        }
        const int row = int(r);
        ArticleRow cells = original;
        ArticleRecord::fillDefaults(cells);
        ArticleRow filled;
        for (int c = 0; c < ArticleSheet::kArticleColumns; ++c) {
            if (cells.text(c) != original.text(c)) {
                filled.setText(c, cells.text(c));
            }
        }
        sink.fillCells(row, filled);
        ctx.journalLogLine(QStringLiteral("Весовой"));
        ctx.journalLogLine(QStringLiteral("Весовой1") + original.text(Col::Weighed));
        ctx.journalLogLine(QStringLiteral("Весовой2") + cells.text(Col::Weighed));

        const QString codeText = cells.text(Col::Code);
        const auto code = Formats::parseInteger(codeText);
        bool send = false;
        if (!code) {
            errorList += QStringLiteral("КОД %1 не записан: код должен быть целым числом (строка %2);\r\n")
                             .arg(codeText)
                             .arg(row);
            ++result.notWritten;
        } else if (state.protocolVariant == 0) {
            send = low <= *code && *code <= high;
        } else {
            send = true;
        }

        if (send) {
            const QString answer = link.ExecuteCommand(
                RegisterCommands::writeArticle(ArticleRecord::writeFields(cells, state.protocolVariant)));
            ++result.sent;
            if (answer == NoAnswer()) {
                link.CloseLinkMethod();
                ctx.notify(kCaption, kNoLink);
                result.outcome = ArticleOutcome::NoLink;
                result.message = kNoLink;
                return result;
            }
        }
        ctx.setCounterText(codeText);
        if (send && !state.globalError.isEmpty()) {
            errorList += QStringLiteral("КОД ") + codeText + u' ' + state.resultMessage + QStringLiteral(";\r\n");
            ++result.rejected;
        }
        ++r;
    }

    // The grid ends one row below where the walk stopped, but never drops articles that were not visited
    // (rows past "по", after a stop, or after an empty code).
    const qint64 count = std::max<qint64>({r + 1, lastFilledRow(rows) + 1, 2});
    sink.setRowCount(int(std::min<qint64>(count, ArticleSheet::kMaxRows)));
    link.CloseLink();
    result.outcome = ArticleOutcome::Done;
    result.message = errorList.isEmpty() ? state.resultMessage : errorList;
    ctx.notify(kCaption, result.message);
    return result;
}

} // namespace WriteArticles
