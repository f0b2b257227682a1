#pragma once

#include "LinkMessages.h"

#include <QString>

// What the last connect found out about the register on the link. The window turns it into the brand label's
// caption and colour; the operations decide by the connect's result value, never by the label.
enum class ConnectionState {
    Initial,      // "Korvalt": nothing known yet
    Connecting,   // "Подключение..."
    Connected,    // the register's identity number
    NotConnected, // "Нет подключения": the register did not identify itself
    LinkFailed,   // the port or address could not be opened: "Korvalt" again, the colour left as it was
};

// The brand label's caption for a state; `title` is the identity of a connected register.
inline QString connectionCaption(ConnectionState state, const QString& title) {
    switch (state) {
    case ConnectionState::Connecting:
        return LinkMessages::connecting();
    case ConnectionState::Connected:
        return title;
    case ConnectionState::NotConnected:
        return LinkMessages::notConnected();
    case ConnectionState::Initial:
    case ConnectionState::LinkFailed:
        break;
    }
    return LinkMessages::korvalt();
}
