#pragma once

#include <QString>

class OperationContext;

// "проверить РРО": connects, lets the open probe the protocol variant, reads the identity number into the
// brand label and the register's clock into the exchange log. Other register operations run it first and go on
// only while the brand label begins with the Cyrillic "К".
namespace CheckRegister {

struct Result {
    bool linkOpened = false; // false: the port or address could not be opened (the user was told)
    bool answered = false;   // the register answered the identification
    bool connected = false;  // the identity begins with "К"
    QString identity;        // field 1 of the identification answer as it came
    QString title; // RegisterTitle: the identity, "Нет подключения", or "Korvalt" when the open failed
};

Result run(OperationContext& ctx);

// The gate of the other operations: the caption begins with the Cyrillic capital Ka (U+041A).
bool isConnectedCaption(const QString& caption);

inline const QString& notConnectedTitle() {
    static const QString t = QStringLiteral("Нет подключения");
    return t;
}

} // namespace CheckRegister
