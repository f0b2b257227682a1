#pragma once

#include <QString>

// Texts the register operations show when the link fails them; one place, so every operation says the same.
namespace LinkMessages {

// Caption of the results of register operations.
inline QString ravik() {
    return QStringLiteral("Ravik");
}

// Caption of link failures and of the end of a journal read; also the brand label's caption before a connect.
inline QString korvalt() {
    return QStringLiteral("Korvalt");
}

// ResultMessage of an operation that met no register error.
inline QString done() {
    return QStringLiteral("ВЫПОЛНЕНО");
}

// The register stopped answering in the middle of an operation.
inline QString noLink() {
    return QStringLiteral("НЕТ Связи с РРО");
}

// The brand label's caption while the connect runs, and when the register did not identify itself.
inline QString connecting() {
    return QStringLiteral("Подключение...");
}
inline QString notConnected() {
    return QStringLiteral("Нет подключения");
}

} // namespace LinkMessages
