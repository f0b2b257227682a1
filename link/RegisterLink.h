#pragma once

#include "LinkError.h"
#include "LinkTable.h"
#include "OperationContext.h"
#include "RegisterCommands.h"
#include "Transport.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// What the last ExecuteCommand saw beyond its text. An operation that may not take a command twice (a record
// request moves the register's journal cursor) or may not take a stranger's answer for its own looks here.
struct ExchangeCheck {
    bool resent = false;     // the request went out a second time (resend or reconnect)
    bool identified = false; // the answer is a frame whose sequence byte and command are the request's
    QString fault;           // why the bytes taken are not the answer to this request; empty when they are
    // The answer is this request's: a resent frame keeps its sequence byte, so an answer that carries it answers
    // this request; a text packet carries nothing to tell, so after a resend it may be a late one to another.
    bool trusted() const { return fault.isEmpty() && (!resent || identified); }
};

// The link to the active register for one operation:
//
//     RegisterLink link(ctx, LinkOperation::ReadArticles);
//     if (const LinkOpen open = link.OpenLink(); !open) {
//         reportLinkError(ctx, open.error());      // or print it, or return it
//         return;
//     }
//     QString a = link.ExecuteCommand("107", "L\t\t");
//     if (a == TextFunctions::NoAnswer()) ...     // silent register
//     link.CloseLink();
//
// The waits of the operation's row (LinkTable) pace the open and the close. ExecuteCommand frames the
// command for the current protocol variant and transport, resends once, reconnects once on LAN, logs the
// exchange and reports register errors through GlobalError and ResultMessage. With LinkSettings::fast it
// skips the pauses around a send and ends a LAN answer where its framing ends it (AnswerFraming); the answer
// then goes through the same receives, logs and normalisation, so both modes give the same text.
class RegisterLink {
public:
    explicit RegisterLink(OperationContext& ctx, LinkOperation operation = LinkOperation::Method);
    ~RegisterLink(); // frees a link the operation did not close, without any exchange

    RegisterLink(const RegisterLink&) = delete;
    RegisterLink& operator=(const RegisterLink&) = delete;

    // The error when the port or address could not be opened (nothing was sent then). Tells nobody: the caller
    // decides how to show it.
    LinkOpen OpenLink();
    // The normalised answer, or TextFunctions::NoAnswer() ("™") when the register did not answer.
    // A LAN link closed by a silent register is not given up: each further command costs one reconnect.
    QString ExecuteCommand(const QString& command, const QString& data);
    QString ExecuteCommand(const RegisterCommand& command) { return ExecuteCommand(command.number, command.data); }
    // For a command that only reads (it moves no cursor of the register): while the answer is not this
    // request's, or came only after the request went out twice (then it may be a late answer to another), waits
    // until the register is silent and asks again, `attempts` times in all. lastExchange().trusted() tells whether
    // the last answer can be trusted (lastExchange().trusted()).
    QString ExecuteReading(const QString& command, const QString& data, int attempts = 3);
    QString ExecuteReading(const RegisterCommand& command) { return ExecuteReading(command.number, command.data); }
    // Closes with the row's close waits; `replyWaitMs` replaces the row's close reply wait.
    // Returns the register's reply to SessionClose (LAN; empty on serial), for operations that log it.
    QString CloseLink(std::optional<int> replyWaitMs = std::nullopt);
    // Closes with the plain method's waits, whatever the operation's row: how an operation gives up on a
    // register that fell silent in the middle of its work.
    QString CloseLinkMethod();

    const ExchangeCheck& lastExchange() const { return m_last; }
    // Before a command is asked again, the register must have been silent this long.
    static constexpr int kSettleMs = 600;
    // Waits until the register has been silent for `silenceMs` and throws away what came meanwhile: the late
    // bytes of an answer given up on are never taken for the answer to the next request.
    void settle(int silenceMs = kSettleMs);

    bool isOpen() const { return m_transport != nullptr; }
    bool isLan() const { return m_lan; }
    const LinkRow& row() const { return m_row; }

private:
    LinkOpen open(const LinkRow& row);
    LinkOpen openSerial(const LinkRow& row, const LinkSettings& settings);
    LinkOpen openLan(const LinkRow& row, const LinkSettings& settings);
    void probeLan(const LinkRow& row, const Received& firstReply);
    void probeSerial(const LinkRow& row);
    QString close(const LinkRow& row, int replyWaitMs);
    void release();

    void refuse(const QString& reason);
    void pause(int ms);
    void awaitWholeAnswer(int startMs);
    QString executeSerial(const QString& command, const QString& data);
    QString executeLan(const QString& command, const QString& data);
    // Appends TAB-ended pieces until a receive stays silent; returns that last piece (a lone TAB).
    QByteArray collect(QByteArray& collected, bool logPieces);
    bool reconnectAndResend(const QByteArray& request, QByteArray& collected, QByteArray& lastPiece);
    QString finishLan(const QString& command, const QByteArray& collected, const QByteArray& lastPiece,
                      const QByteArray& request);

    LinkError serialFailure(const LinkRow& row, const QString& problem) const;
    LinkError lanFailure(const LinkRow& row, const QString& problem) const;

    OperationContext& m_ctx;
    const LinkRow& m_row;
    std::unique_ptr<Transport> m_transport;
    bool m_lan = false;
    bool m_reconnecting = false;
    bool m_fast = false; // LinkSettings::fast, read afresh for every command
    // The LAN link was closed because the register stopped answering; the next command reconnects.
    bool m_dropped = false;
    ExchangeCheck m_last;
};
