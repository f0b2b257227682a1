// Opening and closing the link, with the waits of the operation's row.
#include "RegisterLink.h"

#include "FrameCodec.h"
#include "LinkMessages.h"
#include "TextFunctions.h"
#include "common/Win1251.h"

#include <QHostAddress>
#include <QRegularExpression>

using TextFunctions::GetField;
using TextFunctions::HexDump;

namespace {

const QString kBreak = QStringLiteral("\r\n\r\n");

// Ends each piece with a TAB, so that two pieces joined together stay separate fields for
// GetField.
QString withTab(const QByteArray& bytes) {
    return Win1251::decode(bytes) + QLatin1Char('\t');
}

} // namespace

// Asks the context for the settings at the moment of the call, so the advice on what to check
// follows the settings as they are then; the LinkError itself carries only the failure.
QString linkErrorText(OperationContext& ctx, const LinkError& error) {
    const LinkSettings s = ctx.linkSettings();
    return error.message + kBreak + LinkMessages::whatToCheck(s.type, s.parameter, s.isLan());
}

// With `tell` false only the notice is left out: an error that has resetsBrand set still moves the
// connection state to LinkFailed.
void reportLinkError(OperationContext& ctx, const LinkError& error, bool tell) {
    if (tell) {
        ctx.notifyError(error.caption, linkErrorText(ctx, error));
    }
    if (error.resetsBrand) {
        ctx.reportConnection(ConnectionState::LinkFailed, QString());
    }
}

RegisterLink::RegisterLink(OperationContext& ctx, LinkOperation operation)
    : m_ctx(ctx), m_row(LinkTable::row(operation)) {}

RegisterLink::~RegisterLink() {
    release();
}

// Can be called at any time and repeatedly: without a transport it does nothing. It sends no
// SessionClose; an orderly end goes through close(), which calls this last. Whatever is needed
// from the transport, such as its error text, must be read before this call.
void RegisterLink::release() {
    if (m_transport) {
        m_transport->close();
        m_transport.reset();
    }
}

LinkOpen RegisterLink::OpenLink() {
    return open(m_row);
}

// A link still open from before is dropped first, so opening twice starts afresh. The settings are
// read once here and handed on, and m_lan is fixed from them before anything is opened, because
// close() later picks its way of closing by it.
LinkOpen RegisterLink::open(const LinkRow& row) {
    release();
    m_dropped = false;
    const LinkSettings settings = m_ctx.linkSettings();
    m_lan = settings.isLan();
    LinkOpen opened = m_lan ? openLan(row, settings) : openSerial(row, settings);
    if (!opened) {
        return opened;
    }
    // The answer is not looked at: a register that stays silent here does not turn a successful
    // open into a failure.
    if (row.identifyAfterOpen) {
        ExecuteCommand(RegisterCommands::readParameter(QStringLiteral("IDnumber")));
    }
    return opened;
}

// Bad settings are caught before anything is opened and named in the message; a port that fails to open
// is reported in the row's style.
LinkError RegisterLink::serialFailure(const LinkRow& row, const QString& problem) const {
    LinkError e;
    e.kind = LinkError::Kind::PortFailed;
    e.caption = LinkMessages::korvalt();
    if (!problem.isEmpty()) {
        // With an empty `problem` the other style reads the code and text from m_transport, so
        // callers build the error before they call release().
        e.message = QStringLiteral("Ошибка подключения ") + kBreak + problem;
    } else if (row.serialFailure == SerialFailureStyle::A) {
        e.message = QStringLiteral("Ошибка подключения ");
    } else {
        e.message =
            QStringLiteral("Winsock error #%1").arg(m_transport->errorCode()) + kBreak + m_transport->errorText();
    }
    e.resetsBrand = row.serialFailure == SerialFailureStyle::A;
    return e;
}

// Works without a transport too: a malformed address is refused before one is created, and the
// code shown is then 0, as in "Ошибка подключения #0" followed by the problem. With a transport
// and no `problem`, its own error text is used, so this also has to run before release().
LinkError RegisterLink::lanFailure(const LinkRow& row, const QString& problem) const {
    const int code = m_transport ? m_transport->errorCode() : 0;
    const QString text = problem.isEmpty() ? (m_transport ? m_transport->errorText() : QString()) : problem;
    LinkError e;
    e.kind = LinkError::Kind::ConnectFailed;
    e.caption = LinkMessages::korvalt();
    if (row.headerSession) {
        e.message = QStringLiteral("Winsock error #%1").arg(code) + kBreak + text;
        return e;
    }
    e.message = QStringLiteral("Ошибка подключения #%1").arg(code) + kBreak + text;
    e.resetsBrand = true;
    return e;
}

LinkOpen RegisterLink::openSerial(const LinkRow& row, const LinkSettings& settings) {
    if (row.headerSession) {
        m_ctx.logLine(QStringLiteral("COM"));
    }
    bool numeric = false;
    const qint32 baud = settings.parameter.trimmed().toInt(&numeric);
    // Both checks are needed: "fast" is not a number, while "0" and "-9600" are numbers but no
    // speeds. Spaces around the number are allowed.
    if (!numeric || baud <= 0) {
        LinkError e = serialFailure(
            row, QStringLiteral("Скорость порта %1 задана неверно: «%2»; нужно целое число, например 115200")
                     .arg(settings.type, settings.parameter));
        e.kind = LinkError::Kind::BadSettings;
        return LinkOpen(e);
    }
    m_transport = m_ctx.createTransport(false);
    const bool opened = m_transport->open(settings.type);
    m_ctx.sleepMs(row.serialSettleMs);
    if (!opened) {
        // An empty port name is reported as a missing port, whatever error the failed open left.
        // Other failures pass an empty problem, which leaves the wording to the row's style.
        const bool missing = m_transport->notFound() || settings.type.trimmed().isEmpty();
        const LinkError e =
            serialFailure(row, missing ? QStringLiteral("Порт «%1» не найден").arg(settings.type) : QString());
        release();
        return LinkOpen(e);
    }
    if (!m_transport->configure(baud)) {
        const LinkError e = serialFailure(row, QStringLiteral("Порт %1 не принимает скорость %2: %3")
                                                   .arg(settings.type)
                                                   .arg(baud)
                                                   .arg(m_transport->errorText()));
        release();
        return LinkOpen(e);
    }
    m_ctx.sleepMs(row.configSettleMs);
    if (row.probe == ProbeMode::LanAndSerial) {
        probeSerial(row);
    }
    return {};
}

// A register of variant 0 answers the short identification frame; the others ignore it.
void RegisterLink::probeSerial(const LinkRow& row) {
    LinkState& state = m_ctx.linkState();
    // Set before the request is built, because a request is framed for the current variant and
    // this probe has to go out as variant 0.
    state.protocolVariant = 0;
    const RegisterCommand identify = RegisterCommands::readParameter(QStringLiteral("IDnumber"));
    const FrameCodec::Request probe = FrameCodec::BuildRequest(m_ctx, identify.number, identify.data);
    m_transport->send(probe.bytes);
    // Some registers send 0x16 bytes before the answer; what comes before the 0x16 is dropped.
    const int wait = LinkTable::exchange().probeMs;
    m_transport->receive(0x16, wait);
    const Received answer = m_transport->receive(0x03, wait);
    // Only complete silence selects the row's fallback variant. If some bytes came but the closing
    // 0x03 did not, something answered the frame and variant 0 stays.
    if (answer.timedOut() && answer.bytes.isEmpty()) {
        state.protocolVariant = row.serialNoReplyVariant;
    }
}

LinkOpen RegisterLink::openLan(const LinkRow& row, const LinkSettings& settings) {
    m_ctx.logLine(QStringLiteral("LAN"));
    const QString address = settings.parameter.trimmed();
    // Dotted quads only: the shortened forms a resolver would accept ("192.168.1") are typing errors here.
    static const QRegularExpression dottedQuad(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    const bool ipv6 = address.contains(QLatin1Char(':'));
    if (QHostAddress(address).isNull() || (!ipv6 && !dottedQuad.match(address).hasMatch())) {
        LinkError e = lanFailure(row, QStringLiteral("Неверный IP-адрес РРО: «%1»").arg(settings.parameter));
        e.kind = LinkError::Kind::BadSettings;
        return LinkOpen(e);
    }
    m_transport = m_ctx.createTransport(true);
    const bool connected = m_transport->open(address);
    // Rows with headerSession go on even when the connect failed; the block below turns that into
    // their own form of error.
    if (!connected && !row.headerSession) {
        const LinkError e = lanFailure(row, QString());
        release();
        return LinkOpen(e);
    }

    if (row.headerSession) {
        // This operation checks the socket only after the session: a reply that never came fails it too.
        bool failed = !connected;
        if (connected) {
            m_ctx.sleepMs(row.lanSettleMs);
            // This path does not probe, so it relies on the variant already held in the link
            // state. For a variant other than 0 or 1 no session request is sent, and the connected
            // socket alone makes the open succeed.
            const int variant = m_ctx.linkState().protocolVariant;
            if (variant == 0 || variant == 1) {
                m_transport->send(FrameCodec::SessionOpen());
                const Received first = m_transport->receive('\t', row.sessionWaitMs);
                // Two TAB-ended pieces are expected. If the first never comes the second is not
                // waited for, so a silent register costs one sessionWaitMs, not two. The isOpen()
                // test also fails a session whose socket closed after both pieces had arrived.
                const Received second = first.timedOut() ? first : m_transport->receive('\t', row.sessionWaitMs);
                failed = second.timedOut() || !m_transport->isOpen();
            }
        }
        if (failed) {
            LinkError e = lanFailure(row, QString());
            // Tells a register that could be reached but did not complete the session from an
            // address that could not be connected; the latter keeps ConnectFailed.
            if (connected) {
                e.kind = LinkError::Kind::SessionFailed;
            }
            release();
            return LinkOpen(e);
        }
        return {};
    }

    m_ctx.sleepMs(row.lanSettleMs);
    // Done before the request goes out, so that bytes already waiting are not read as the session
    // reply.
    if (row.lanPurge) {
        m_transport->purge();
    }
    m_transport->send(FrameCodec::SessionOpen());
    const Received reply = m_transport->receive('\t', row.sessionWaitMs);
    // From here on the open succeeds even if no reply came: with a probe the silence selects
    // variant 2, and without one the reply is at most logged.
    if (row.probe != ProbeMode::None) {
        probeLan(row, reply);
    } else if (row.logSessionReply) {
        m_ctx.logLine(QStringLiteral("a2= ") + HexDump(Win1251::decode(reply.bytes) + QChar(0x05)));
    }
    return {};
}

// The session reply names the protocol: variants 0 and 1 send a greeting with their version, variant 2 none.
void RegisterLink::probeLan(const LinkRow& row, const Received& firstReply) {
    LinkState& state = m_ctx.linkState();
    state.protocolVariant = 0;
    m_ctx.traceLine(QStringLiteral("Start1 hex= ") + HexDump(withTab(firstReply.bytes)));
    if (firstReply.timedOut()) {
        state.protocolVariant = 2;
    } else {
        const Received second = m_transport->receive('\t', LinkTable::exchange().probeMs);
        const QString joined = withTab(firstReply.bytes) + withTab(second.bytes);
        m_ctx.traceLine(QStringLiteral("Start2 hex= ") + HexDump(joined));
        const QString version = GetField(joined, 1);
        m_ctx.traceLine(QStringLiteral("Start3 hex= ") + version);
        if (version == QLatin1String("v1.0.0.0")) {
            state.protocolVariant = 0;
        } else if (version == QLatin1String("v4.0.0.0")) {
            state.protocolVariant = 1;
        }
        // Throws away what is left of the greeting, so that it is not taken for the answer to the
        // first command.
        m_transport->purge();
    }
    if (row.logProbeResult) {
        m_ctx.logLine(QStringLiteral("подключить NEWPPO =") + QString::number(state.protocolVariant));
    }
}

QString RegisterLink::CloseLink(std::optional<int> replyWaitMs) {
    m_dropped = false;
    // The phase changes only while there is a link to close; a repeated call leaves it alone and
    // returns an empty reply.
    if (m_transport) {
        m_ctx.setPhase(OperationPhase::Closing);
    }
    return close(m_row, replyWaitMs.value_or(m_row.closeReplyWaitMs));
}

QString RegisterLink::CloseLinkMethod() {
    if (m_transport) {
        m_ctx.setPhase(OperationPhase::Closing);
    }
    const LinkRow& method = LinkTable::row(LinkOperation::Method);
    return close(method, method.closeReplyWaitMs);
}

// Without a transport it returns at once and skips the pauses as well. Otherwise a LAN register is
// told of the close and given replyWaitMs to reply before the socket goes, while a serial port is
// closed without any exchange.
QString RegisterLink::close(const LinkRow& row, int replyWaitMs) {
    if (!m_transport) {
        return QString();
    }
    const ExchangeWaits& waits = LinkTable::exchange();
    QString reply;
    if (!m_lan) {
        if (row.closeStyle == CloseStyle::Check) {
            m_transport->purge();
            m_ctx.sleepMs(waits.checkSettleMs);
        }
        release();
    } else {
        m_transport->send(FrameCodec::SessionClose());
        reply = Win1251::decode(m_transport->receive('\t', replyWaitMs).bytes);
        switch (row.closeStyle) {
        // The socket is closed before the wait, so the settle time passes with the connection
        // already down. release() then closes the same transport a second time, which it has to
        // tolerate.
        case CloseStyle::Method:
            m_transport->close();
            m_ctx.sleepMs(waits.closeSettleMs);
            break;
        case CloseStyle::Check:
            m_transport->purge();
            m_ctx.sleepMs(waits.checkSettleMs);
            break;
        case CloseStyle::Immediate:
            break;
        }
        release();
    }
    // These pauses follow the release and apply to serial and LAN alike; Immediate has none.
    if (row.closeStyle == CloseStyle::Method) {
        m_ctx.sleepMs(waits.methodPauseMs);
    } else if (row.closeStyle == CloseStyle::Check) {
        m_ctx.sleepMs(waits.checkPauseMs);
    }
    return reply;
}
