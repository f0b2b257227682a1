#include "ReadHeader.h"

#include "LinkMessages.h"
#include "OperationContext.h"
#include "RegisterCommands.h"
#include "RegisterLink.h"
#include "TextFunctions.h"

namespace ReadHeader {

namespace {

constexpr int kHeaderLines = 10;
const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString withLineEnds(QString text) {
    text.remove(QLatin1Char('\r'));
    return text.replace(QLatin1Char('\n'), kLineEnd);
}

Result run(OperationContext& ctx) {
    Result result;
    ctx.setPhase(OperationPhase::Connecting);
    RegisterLink link(ctx, LinkOperation::ReadHeader);
    if (const LinkOpen open = link.OpenLink(); !open) {
        reportLinkError(ctx, open.error());
        result.linkError = open.error();
        return result;
    }
    ctx.setPhase(OperationPhase::Reading);

    QList<RegisterCommand> requests;
    for (int i = 0; i < kHeaderLines; ++i) {
        requests << RegisterCommands::readParameter(QStringLiteral("Header"), QString::number(i));
    }
    requests << RegisterCommands::readParameter(QStringLiteral("FMnumber"));

    QString inf;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QString answer = link.ExecuteCommand(requests[i]);
        // A silent register would leave every line empty; that is no header, so the stored one stays. One missing
        // line would make a wrong header just the same, so the first silence ends the read.
        if (answer == TextFunctions::NoAnswer()) {
            link.CloseLink();
            ctx.notifyError(LinkMessages::ravik(), LinkMessages::noLink());
            result.outcome = Outcome::NoAnswer;
            return result;
        }
        // An error answer has no usable field 1: it counts as an empty line.
        const QString value = TextFunctions::GetField(answer, 1);
        if (value.isEmpty()) {
            continue;
        }
        inf += (i < kHeaderLines ? value : QStringLiteral("ФН ") + value) + kLineEnd;
    }
    link.CloseLink();
    result.outcome = Outcome::Read;
    result.inf = inf;
    return result;
}

} // namespace ReadHeader
