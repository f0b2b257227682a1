#pragma once

#include <QString>

class OperationContext;

// Why a link could not be opened. The link only says so; the operation (or the command-line tool) decides how
// to show it.
struct LinkError {
    enum class Kind {
        BadSettings,   // the register's connection type or parameter cannot be used (nothing was opened)
        PortFailed,    // the serial port is missing, busy or refuses the speed
        ConnectFailed, // the register's address does not accept the connection
        SessionFailed, // connected, but the register did not answer the session
    };

    Kind kind = Kind::ConnectFailed;
    QString caption; // of the message box the operation shows
    QString message; // in the style of the operation's row
    // Style A and LAN connect failures set the brand label back to "Korvalt".
    bool resetsBrand = false;
};

// The result of OpenLink: open, or the error.
class LinkOpen {
public:
    LinkOpen() = default;
    explicit LinkOpen(LinkError error) : m_ok(false), m_error(std::move(error)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const LinkError& error() const { return m_error; }

private:
    bool m_ok = true;
    LinkError m_error;
};

// What the window and the tools do with a failed open: the message box of the row's style, and the brand label
// back to "Korvalt" where the style says so.
// `tell` false leaves the box to the caller, who shows linkErrorText in a box of its own.
void reportLinkError(OperationContext& ctx, const LinkError& error, bool tell = true);
// The error's message and, under it, what to check for the context's connection.
QString linkErrorText(OperationContext& ctx, const LinkError& error);
