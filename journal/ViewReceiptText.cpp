#include "ViewReceiptText.h"

#include "JournalMessages.h"
#include "ReceiptTextSink.h"

#include "link/LinkMessages.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

using TextFunctions::GetField;
using TextFunctions::HexDump;

namespace ViewReceiptText {

namespace {

// Each line of the text as the viewer shows it: indented by two blanks.
QString textLine(const QString& answer) {
    return QStringLiteral("  ") + GetField(answer, 1);
}

} // namespace

Result run(OperationContext& ctx, ReceiptTextSink& sink, const Request& request) {
    Result result;
    ctx.logLine(request.selectedCell);
    ctx.logLine(request.number);
    if (request.number.isEmpty()) {
        return result;
    }

    RegisterLink link(ctx, LinkOperation::Method);
    if (const LinkOpen open = link.OpenLink(); !open) {
        reportLinkError(ctx, open.error());
        result.outcome = Outcome::LinkFailed;
        result.linkError = open.error();
        return result;
    }
    auto finish = [&](Outcome outcome, const QString& message = QString()) {
        result.outcome = outcome;
        result.message = message;
        if (!message.isEmpty()) {
            ctx.notify(LinkMessages::ravik(), message);
        }
        link.CloseLink();
        return result;
    };
    ctx.setPhase(OperationPhase::Reading);

    const QString selected = RegisterCommands::fields({QStringLiteral("0"), request.number});
    const QString next = RegisterCommands::fields({QStringLiteral("1"), request.number});
    link.ExecuteCommand(QStringLiteral("125"), selected);
    QString answer = link.ExecuteCommand(QStringLiteral("125"), next);
    ctx.logLine(QStringLiteral("Ответ 125 1=") + HexDump(answer));
    if (TextFunctions::isMissingAnswer(answer)) {
        return finish(Outcome::NoAnswer, JournalMessages::noAnswer());
    }
    const LinkState& state = ctx.linkState();
    // An error before the first line: the register holds no such document (or cannot read it). Without this the
    // viewer would open on one blank line and say nothing.
    if (!state.globalError.isEmpty()) {
        // Some protocol variants leave the rest of the answer behind the code; the code alone is told.
        const QString code = state.globalError.section(u'\t', 0, 0).trimmed();
        return finish(Outcome::NoText, JournalMessages::noReceiptText(request.number, code));
    }

    sink.begin(JournalMessages::receiptTextCaption(request.number));
    sink.line(textLine(answer));
    ++result.lines;
    // The answer that reports the error ends the text and is shown as its last line, as the register sent it.
    while (state.globalError.isEmpty()) {
        if (ctx.stopRequested()) {
            return finish(Outcome::Stopped);
        }
        if (result.lines >= kMaxLines) {
            return finish(Outcome::TooLong, JournalMessages::receiptTextTooLong(request.number, kMaxLines));
        }
        answer = link.ExecuteCommand(QStringLiteral("125"), next);
        sink.line(textLine(answer));
        ++result.lines;
        if (TextFunctions::isMissingAnswer(answer)) {
            return finish(Outcome::NoAnswer, JournalMessages::noAnswer());
        }
    }
    return finish(Outcome::Done);
}

} // namespace ViewReceiptText
