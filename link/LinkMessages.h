#pragma once

#include <QString>

// Texts the register operations show when the link fails them; one place, so every operation says the same.
namespace LinkMessages {

// Caption of the results of register operations.
inline QString ravik() {
    return QStringLiteral("Ravik");
}

// ResultMessage of an operation that met no register error.
inline QString done() {
    return QStringLiteral("ВЫПОЛНЕНО");
}

// The register stopped answering in the middle of an operation.
inline QString noLink() {
    return QStringLiteral("НЕТ Связи с РРО");
}

} // namespace LinkMessages
