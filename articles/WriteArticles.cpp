#include "WriteArticles.h"

#include "ArticleRecord.h"
#include "ArticleSink.h"
#include "WritePlan.h"

#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <algorithm>

using TextFunctions::NoAnswer;
using Col = ArticleSheet::Column;

namespace WriteArticles {

namespace {

// Shortened names listed one by one in the final message; the grid marks all of them.
constexpr int kListedShortNames = 30;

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

// A code as the message shows it: control characters become their visible symbols (U+2400 …).
QString shownCode(const QString& code) {
    QString out = code;
    for (QChar& c : out) {
        if (c.unicode() < 0x20) {
            c = QChar(0x2400 + c.unicode());
        }
    }
    return out;
}

QString refusedLine(const QString& code, int column) {
    return QStringLiteral("КОД %1: недопустимый символ в поле «%2»;\r\n")
        .arg(shownCode(code), ArticleSheet::titles().value(column));
}

// The lines after WriteErrorList or "ВЫПОЛНЕНО": what was written other than asked, and what was not sent.
QStringList notes(const ArticleResult& result, const QStringList& shortNames, int emptyCodeRow) {
    QStringList lines = shortNames.mid(0, kListedShortNames);
    if (shortNames.size() > kListedShortNames) {
        lines << QStringLiteral("… и ещё %1 сокращённых названий (отмечены в таблице)")
                     .arg(shortNames.size() - kListedShortNames);
    }
    if (result.outOfRange > 0) {
        lines << QStringLiteral("не записано: %1 вне диапазона с/по").arg(result.outOfRange);
    }
    if (result.rowsBelowEmptyCode > 0) {
        lines << QStringLiteral("запись остановлена на пустом коде в строке %1; ниже ещё %2 строк")
                     .arg(emptyCodeRow)
                     .arg(result.rowsBelowEmptyCode);
    }
    return lines;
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

    const WritePlan plan = WritePlan::make(rows, start.low, start.high, state.protocolVariant);
    result.toWrite = plan.toSend();
    std::vector<ShortenedName> marks;
    for (const WritePlan::Row& v : plan.visited) {
        if (v.send && v.request.nameShortened) {
            marks.push_back({v.row, v.cells.text(Col::Name), v.request.nameLimit});
        }
    }
    // The grid shows which names the register will cut before the first of them is sent.
    sink.markShortenedNames(marks);

    QStringList shortNames;
    qint64 r = plan.end;
    bool reachedEnd = true;
    for (const WritePlan::Row& v : plan.visited) {
        if (ctx.stopRequested()) {
            r = v.row;
            reachedEnd = false;
            break;
        }
        sink.fillCells(v.row, v.filled);
        const QString original = rows[size_t(v.row)].text(Col::Weighed);
        ctx.journalLogLine(QStringLiteral("Весовой"));
        ctx.journalLogLine(QStringLiteral("Весовой1") + original);
        ctx.journalLogLine(QStringLiteral("Весовой2") + v.cells.text(Col::Weighed));

        const QString codeText = v.cells.text(Col::Code);
        if (v.request.refusedColumn >= 0) {
            errorList += refusedLine(codeText, v.request.refusedColumn);
            ++result.refused;
        } else if (v.request.code && v.request.notNumberColumn >= 0) {
            const int c = v.request.notNumberColumn;
            errorList += QStringLiteral("КОД %1 не записан: в поле «%2» не число «%3» (строка %4);\r\n")
                             .arg(codeText, ArticleSheet::titles().value(c), v.cells.text(c))
                             .arg(v.row);
            ++result.refused;
        } else if (!v.request.code) {
            errorList += QStringLiteral("КОД %1 не записан: код должен быть целым числом (строка %2);\r\n")
                             .arg(codeText)
                             .arg(v.row);
            ++result.notWritten;
        } else if (v.outOfRange) {
            ++result.outOfRange;
        }

        if (v.send) {
            const QString answer = link.ExecuteCommand(RegisterCommands::writeArticle(v.request.fields));
            ++result.sent;
            if (answer == NoAnswer()) {
                link.CloseLinkMethod();
                result.outcome = ArticleOutcome::NoLink;
                result.message = kNoLink;
                return result;
            }
        }
        ctx.setCounterText(shownCode(codeText));
        if (v.send && !state.globalError.isEmpty()) {
            errorList += QStringLiteral("КОД ") + codeText + u' ' + state.resultMessage + QStringLiteral(";\r\n");
            ++result.rejected;
        } else if (v.send) {
            ++result.written;
            if (v.request.nameShortened) {
                shortNames << QStringLiteral("КОД %1: название сокращено до %2 символов: «%3»")
                                  .arg(codeText)
                                  .arg(v.request.nameLimit)
                                  .arg(v.cells.text(Col::Name).left(v.request.nameLimit));
            }
        }
    }
    if (reachedEnd) {
        result.outOfRange += plan.codesPastTo;
        result.rowsBelowEmptyCode = plan.rowsBelowEmptyCode;
    }
    result.shortened = int(shortNames.size());

    // The grid ends one row below where the walk stopped, but never drops articles that were not visited
    // (rows past "по", after a stop, or after an empty code).
    const qint64 count = std::max<qint64>({r + 1, lastFilledRow(rows) + 1, 2});
    sink.setRowCount(int(std::min<qint64>(count, ArticleSheet::kMaxRows)));
    link.CloseLink();
    result.outcome = ArticleOutcome::Done;
    result.message = errorList.isEmpty() ? state.resultMessage : errorList;
    const QStringList more = notes(result, shortNames, int(plan.end));
    if (!more.isEmpty()) {
        if (!result.message.endsWith(QLatin1String("\r\n"))) {
            result.message += QLatin1String("\r\n");
        }
        result.message += more.join(QLatin1String("\r\n"));
    }
    return result;
}

} // namespace WriteArticles
