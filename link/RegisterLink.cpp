// The command exchange: one request, its answer, resends and the LAN reconnect.
#include "RegisterLink.h"

#include "AnswerCheck.h"
#include "AnswerFraming.h"
#include "ErrorRule.h"
#include "FrameCodec.h"
#include "TextFunctions.h"
#include "common/Win1251.h"

using TextFunctions::HexDump;

namespace {

const QByteArray kTab("\t");
// An answer longer than this is no register's; the collection stops rather than grow for ever.
constexpr qsizetype kCollectLimit = 1 << 20;

QString text(const QByteArray& bytes) {
    return Win1251::decode(bytes);
}

// A receive that timed out before the answer began leaves a TAB that stands for nothing: the answer that then
// arrives in pieces must not be shifted by it, or its header strip cuts into its first field.
void dropStandInTab(QByteArray& collected, bool nothingYet) {
    if (nothingYet && collected.size() > kTab.size() && collected.startsWith(kTab)) {
        collected.remove(0, kTab.size());
    }
}

} // namespace

QString RegisterLink::ExecuteCommand(const QString& command, const QString& data) {
    m_last = ExchangeCheck();
    // Closing the program ends the conversation at once: nothing more is sent.
    if (m_ctx.cancelled()) {
        return TextFunctions::NoAnswer();
    }
    // A LAN link that a silent register lost still tries: the command goes out on a reconnect.
    if (!m_transport && !(m_lan && m_dropped)) {
        m_ctx.logLine(QStringLiteral("не подключено "));
        return TextFunctions::NoAnswer();
    }
    m_fast = m_ctx.linkSettings().fast;
    return m_lan ? executeLan(command, data) : executeSerial(command, data);
}

QString RegisterLink::ExecuteReading(const QString& command, const QString& data, int attempts) {
    QString answer;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            m_ctx.logLine(QStringLiteral("запрос повторяется: ") +
                          (m_last.fault.isEmpty() ? QStringLiteral("ответ после повтора") : m_last.fault));
            settle();
        }
        answer = ExecuteCommand(command, data);
        // An answer to a request sent twice may be a late one to something else: it is asked for once more.
        if (m_last.trusted() || answer == TextFunctions::NoAnswer() || m_ctx.cancelled()) {
            break;
        }
    }
    return answer;
}

// The fast table has no pause where the normal one waits for nothing.
void RegisterLink::pause(int ms) {
    if (ms > 0) {
        m_ctx.sleepMs(ms);
    }
}

// Fast exchange: the LAN receives that follow take only what this wait gathered.
void RegisterLink::awaitWholeAnswer(int startMs) {
    if (!m_fast) {
        return;
    }
    const auto kind =
        m_ctx.linkState().protocolVariant == 2 ? AnswerFraming::Kind::Frame : AnswerFraming::Kind::TextPacket;
    AnswerFraming framing(kind, startMs);
    m_transport->waitForAnswer(framing.rule());
}

// A request the frame cannot hold is not sent at all; the operation sees it as an error of this command.
void RegisterLink::refuse(const QString& reason) {
    LinkState& state = m_ctx.linkState();
    m_ctx.logLine(QStringLiteral("Запрос не отправлен: ") + reason);
    state.globalError = reason;
    state.resultMessage = QStringLiteral(" Ошибка ") + reason;
}

QString RegisterLink::executeSerial(const QString& command, const QString& data) {
    const FrameCodec::Request request = FrameCodec::BuildRequest(m_ctx, command, data);
    if (!request.ok()) {
        refuse(request.error);
        return TextFunctions::NoAnswer();
    }
    const ExchangeWaits& waits = LinkTable::exchange(m_fast);
    m_transport->purge();
    pause(waits.beforeSendMs);
    m_transport->send(request.bytes);
    // The register may need a moment longer for some commands; then it gets the very same frame once more
    // (same sequence byte, so it can tell a repeat from a new command).
    Received answer = m_transport->receive(0x03, waits.serialFirstMs);
    if (answer.bytes.isEmpty() && !m_ctx.cancelled()) {
        answer = m_transport->receive(0x03, waits.serialSecondMs);
    }
    if (answer.bytes.isEmpty() && !m_ctx.cancelled()) {
        m_transport->purge();
        pause(waits.beforeSendMs);
        m_transport->send(request.bytes);
        m_last.resent = true;
        answer = m_transport->receive(0x03, waits.serialResendMs);
    }
    const QString response = text(answer.bytes) + QLatin1Char('}');
    m_ctx.logLine(QStringLiteral("RRO>PC hex_=") + HexDump(response));
    if (answer.bytes.isEmpty()) {
        m_ctx.logLine(QStringLiteral("не подключено "));
        return TextFunctions::NoAnswer();
    }
    m_last.fault = AnswerCheck::serialFrame(answer.bytes, request.bytes, m_ctx.linkState().protocolVariant != 0);
    m_last.identified = m_last.fault.isEmpty();
    if (!m_last.fault.isEmpty()) {
        m_ctx.logLine(QStringLiteral("не ответ на запрос: ") + m_last.fault);
    }
    ErrorRule::Apply(m_ctx, response, command, false);
    return response;
}

void RegisterLink::settle(int silenceMs) {
    if (!m_transport) {
        return;
    }
    m_transport->waitForAnswer([silenceMs](const QByteArray&, qint64) { return silenceMs; });
    m_transport->purge();
}

QByteArray RegisterLink::collect(QByteArray& collected, bool logPieces) {
    for (;;) {
        const Received r = m_transport->receive('\t', LinkTable::exchange(m_fast).lanPieceMs);
        const QByteArray piece = r.bytes + kTab;
        if (logPieces) {
            m_ctx.logLine(QStringLiteral("   <DataA hex1_=") + HexDump(text(piece)));
        }
        // Only silence ends the answer: a TAB alone is an empty field the register sent.
        if (r.timedOut() || collected.size() > kCollectLimit || m_ctx.cancelled()) {
            return piece;
        }
        collected += piece;
    }
}

QString RegisterLink::executeLan(const QString& command, const QString& data) {
    const FrameCodec::Request request = m_ctx.linkState().protocolVariant == 2
                                            ? FrameCodec::BuildRequest(m_ctx, command, data)
                                            : FrameCodec::BuildTextPacket(command, data);
    if (!request.ok()) {
        refuse(request.error);
        return TextFunctions::NoAnswer();
    }
    const ExchangeWaits& waits = LinkTable::exchange(m_fast);
    QByteArray collected = kTab;
    QByteArray lastPiece = kTab;
    if (m_transport) {
        m_transport->purge();
        pause(waits.beforeSendMs);
        m_ctx.logLine(QStringLiteral("Запрос отправлено  = ") + HexDump(text(request.bytes)));
        m_transport->send(request.bytes);
        pause(waits.afterLanSendMs);
        awaitWholeAnswer(LinkTable::fast().answerStartMs);

        // A frame answer has its fields before a 0x04; a text-packet answer has no 0x04, so this first receive
        // times out and the next one takes its first field.
        Received first = m_transport->receive(0x04, waits.lanFrameMs);
        collected = first.bytes + kTab;
        m_ctx.logLine(QStringLiteral("<Data hex_=") + HexDump(text(collected)));
        bool nothingYet = false;
        if (first.timedOut()) {
            const Received second = m_transport->receive('\t', waits.lanFirstFieldMs);
            collected = second.bytes + kTab;
            nothingYet = second.timedOut();
            m_ctx.logLine(QStringLiteral("Второй запрос hex_=") + HexDump(text(collected)));
        }
        lastPiece = collect(collected, true);
        dropStandInTab(collected, nothingYet);
    }

    if (collected == kTab) {
        if (m_ctx.cancelled()) {
            return TextFunctions::NoAnswer();
        }
        if (m_reconnecting) {
            // The identification sent while reconnecting: no further reconnect of its own.
            m_ctx.logLine(QStringLiteral("нет данных") + HexDump(text(lastPiece)));
            return TextFunctions::NoAnswer();
        }
        if (!reconnectAndResend(request.bytes, collected, lastPiece)) {
            return TextFunctions::NoAnswer();
        }
        if (collected == kTab) {
            m_ctx.logLine(QStringLiteral("нет данных") + HexDump(text(lastPiece)));
            CloseLinkMethod();
            m_dropped = true;
            return TextFunctions::NoAnswer();
        }
    }
    return finishLan(command, collected, lastPiece, request.bytes);
}

// A register that accepted the connection but stopped answering often recovers with a fresh session.
bool RegisterLink::reconnectAndResend(const QByteArray& request, QByteArray& collected, QByteArray& lastPiece) {
    const LinkRow& method = LinkTable::row(LinkOperation::Method);
    const ExchangeWaits& waits = LinkTable::exchange(m_fast);
    if (m_transport) {
        m_transport->purge();
    }
    m_ctx.logLine(QStringLiteral("РРО не отвечает "));
    m_ctx.sleepMs(waits.reconnectPauseMs);
    close(method, method.closeReplyWaitMs);
    m_ctx.logLine(QStringLiteral("отключено "));
    m_ctx.sleepMs(waits.reconnectPauseMs);
    m_reconnecting = true;
    // A failed reconnect is only logged: the operation tells the user that the register stopped answering.
    const LinkOpen reopened = m_ctx.cancelled() ? LinkOpen(LinkError{}) : open(method);
    m_reconnecting = false;
    if (!reopened || !m_transport || !m_transport->isOpen()) {
        m_ctx.logLine(QStringLiteral("не подключено ") + (reopened ? QString() : reopened.error().message));
        release();
        m_dropped = true;
        return false;
    }
    m_ctx.logLine(QStringLiteral("подключено "));
    m_transport->purge();
    m_ctx.logLine(QStringLiteral("Повтор Запрос2 отправлено  = ") + HexDump(text(request)));
    m_transport->send(request);
    awaitWholeAnswer(LinkTable::fast().resendStartMs);
    const Received first = m_transport->receive('\t', waits.resendFirstFieldMs);
    collected = first.bytes + kTab;
    lastPiece = collect(collected, false);
    dropStandInTab(collected, first.timedOut());
    m_last.resent = true;
    return true;
}

QString RegisterLink::finishLan(const QString& command, const QByteArray& collected, const QByteArray& lastPiece,
                                const QByteArray& request) {
    m_last.fault = m_ctx.linkState().protocolVariant == 2 ? AnswerCheck::lanFrame(collected, request)
                                                          : AnswerCheck::textPacket(collected);
    m_last.identified = m_ctx.linkState().protocolVariant == 2 && m_last.fault.isEmpty();
    if (!m_last.fault.isEmpty()) {
        m_ctx.logLine(QStringLiteral("не ответ на запрос: ") + m_last.fault);
    }
    m_ctx.logLine(QStringLiteral("до с #$7D") + HexDump(text(lastPiece)));
    // The six bytes before are the packet header (text packets) or the frame's start, LEN and sequence
    // byte; what callers number as field 0 starts after them.
    const QString response = QLatin1Char('}') + text(collected.mid(6)) + QChar(0x05);
    m_ctx.logLine(QStringLiteral("послес #$7D") + HexDump(text(lastPiece)));
    ErrorRule::Apply(m_ctx, response, command, true);
    return response;
}
