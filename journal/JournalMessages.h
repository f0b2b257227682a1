#pragma once

#include <QString>

// Texts of the journal reader that reach the user; one place, so every caller says the same.
namespace JournalMessages {

// A document header whose number, Z-report number or date does not read.
inline QString badDocumentNumber(const QString& field) {
    return QStringLiteral("Заголовок документа не читается: номер документа «%1» не является целым числом").arg(field);
}
inline QString badZNumber(const QString& document, const QString& field) {
    return QStringLiteral("Заголовок документа %1 не читается: номер Z-отчёта «%2» не является целым числом")
        .arg(document, field);
}
inline QString badDate(const QString& document, const QString& field) {
    return QStringLiteral("Заголовок документа %1 не читается: «%2» не является датой").arg(document, field);
}

} // namespace JournalMessages
