#include "ErrorRule.h"

#include "FrameCodec.h"
#include "OperationContext.h"
#include "TextFunctions.h"

#include <QRegularExpression>

using TextFunctions::ExtractBetween;
using TextFunctions::HexDump;

namespace ErrorRule {

namespace {

const QChar kTab = QLatin1Char('\t');
const QChar kEot = QChar(0x04);

// Variant 0 answers carry their result as a letter at the end of the first field ("F" = failed).
// Only that letter counts: a value "F" in a later field (a document type, say) is no error.
qsizetype variant0ErrorPosition(const QString& response) {
    for (qsizetype i = 0; i < response.size(); ++i) {
        const QChar c = response[i];
        if (c == kEot) {
            return -1;
        }
        if (c == kTab) {
            return i > 0 && response[i - 1] == QLatin1Char('F') ? i - 1 : -1;
        }
    }
    return -1;
}

QString pattern(const QString& literal) {
    return QRegularExpression::escape(literal);
}

} // namespace

std::optional<QString> FindErrorCode(const QString& response, const QString& command, int variant, bool lan) {
    if (variant == 0) {
        const qsizetype f = variant0ErrorPosition(response);
        if (f < 0) {
            return std::nullopt;
        }
        // "F", TAB, one more field of one character, TAB, then the seven characters of the code.
        return response.mid(f + 4, 7);
    }

    QString code;
    if (variant == 1 && lan) {
        if (!response.contains(QLatin1String("}-"))) {
            return std::nullopt;
        }
        ExtractBetween(response, pattern(QStringLiteral("}-")), pattern(QString(QChar(0x05))), code);
        return QStringLiteral("-") + code;
    }

    const QString marker = QString::fromLatin1(FrameCodec::CommandNibbles(command)) + QLatin1Char('-');
    const qsizetype at = response.indexOf(marker);
    if (at < 0) {
        return std::nullopt;
    }
    if (variant == 1) {
        ExtractBetween(response, pattern(QStringLiteral("\t-")), pattern(QStringLiteral("\t")), code);
    } else {
        // Searched from the command marker on: the header before it may hold a "-" as its sequence byte.
        ExtractBetween(response.mid(at + 4), pattern(QStringLiteral("-")), pattern(QStringLiteral("\t")), code);
    }
    return QStringLiteral("-") + code;
}

bool Apply(OperationContext& ctx, const QString& response, const QString& command, bool lan) {
    LinkState& state = ctx.linkState();
    const QString nibbles = QString::fromLatin1(FrameCodec::CommandNibbles(command));
    ctx.logLine(QStringLiteral("Comand str=") + nibbles);
    ctx.logLine(QStringLiteral("Comand str Hex=") + HexDump(nibbles));
    ctx.logLine(QStringLiteral("обработка сообщения РРО об ОШИБКЕ"));
    state.globalError.clear();
    ctx.logLine(QStringLiteral("Входные данные ERROR"));
    ctx.logLine(QStringLiteral("ERROR astr=") + response);
    ctx.logLine(QStringLiteral("ERROR astr Hex=") + HexDump(response));

    const std::optional<QString> code = FindErrorCode(response, command, state.protocolVariant, lan);
    if (!code) {
        return false;
    }
    ctx.logLine(QStringLiteral("Ошибка Comand=") + command);
    ctx.logLine(QStringLiteral("+++++++++++++++++++++++++++++"));
    ctx.logLine(QStringLiteral("ERROR ") + *code);
    ctx.logLine(QStringLiteral("Hex=") + HexDump(*code));
    state.globalError = *code;
    state.resultMessage = QStringLiteral(" Ошибка ") + *code;
    return true;
}

} // namespace ErrorRule
