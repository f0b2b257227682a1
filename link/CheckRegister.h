#pragma once

#include "LinkError.h"

#include <QString>

#include <optional>

class OperationContext;

// "проверить РРО": connects, lets the open probe the protocol variant, reads the identity number and the
// register's clock into the exchange log. The connection state goes to the context (the window shows it in the
// brand label); other register operations run this first and decide by the result, never by the label.
namespace CheckRegister {

struct Result {
    std::optional<LinkError> linkError; // set when the port or address could not be opened (the user was told)
    bool answered = false;              // the register answered the identification
    bool connected = false;             // the identity begins with the Cyrillic "К"
    QString identity;                   // field 1 of the identification answer as it came
    QString title; // RegisterTitle: the identity, "Нет подключения", or "Korvalt" when the open failed

    bool linkOpened() const { return !linkError.has_value(); }
};

// `tellLinkFailure` false: a port or address that cannot be opened is not shown (the caller shows linkError).
Result run(OperationContext& ctx, bool tellLinkFailure = true);

// A connected register's identity number begins with the Cyrillic capital Ka (U+041A).
bool isConnectedIdentity(const QString& identity);

} // namespace CheckRegister
