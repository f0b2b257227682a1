#pragma once

#include <QString>

// The texts with which the program reports a database that fails it; one home for the window and the tools.
namespace DbMessages {

// The database could not be opened at start-up.
inline QString openFailed() {
    return QStringLiteral("Ошибка Базы данных (MS Access)");
}

// A statement failed; `detail` is the database's own text.
inline QString failed(const QString& detail) {
    return QStringLiteral("Ошибка Базы данных: ") + detail;
}

} // namespace DbMessages
