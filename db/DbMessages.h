#pragma once

#include <QString>

// The texts with which the program reports a database that fails it; one home for the window and the tools.
namespace DbMessages {

// The database could not be opened at start-up.
inline QString openFailed() {
    return QStringLiteral("Ошибка Базы данных (MS Access)");
}

// A database file of another program (`why` names what does not fit) was found where ours should be.
inline QString foreignFile(const QString& file, const QString& why) {
    return QStringLiteral("Файл %1 — не база данных этой программы (%2). Файл оставлен без изменений.").arg(file, why);
}

// A server database whose tables of our names have another layout.
inline QString foreignDatabase(const QString& database, const QString& why) {
    return QStringLiteral("База данных %1 — таблицы не этой программы (%2). Ничего не изменено.").arg(database, why);
}

// A statement failed; `detail` is the database's own text.
inline QString failed(const QString& detail) {
    return QStringLiteral("Ошибка Базы данных: ") + detail;
}

} // namespace DbMessages
