#pragma once

#include "db/DbMessages.h"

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

// Messages of "Обновить" (captions: "Ravik" for the register's answers, "Korvalt" for the end of the read).
inline QString otherRegister() {
    return QStringLiteral("Подключен РРО с другим номером");
}
inline QString notFiscalized() {
    return QStringLiteral("РРО не фискализирован");
}
inline QString noAnswer() {
    return QStringLiteral("РРО не отвечает");
}
inline QString journalFault() {
    return QStringLiteral("РРО - проверте SD карту");
}
inline QString readFinished() {
    return QStringLiteral("Чтение завершено");
}
// "С отчёта №" does not hold a whole number: nothing is sent.
inline QString badStartNumber(const QString& text) {
    return QStringLiteral("В поле «С отчёта №» должно быть целое число, а не «%1». Чтение не начато.").arg(text);
}
// An answer whose number fields are not numbers; what was stored before stays.
inline QString unreadableAnswer(const QString& what, const QString& field) {
    return QStringLiteral("РРО прислал ответ, который не читается: %1 «%2». Чтение остановлено; всё, что записано "
                          "в базу до этого, сохранено.")
        .arg(what, field);
}
// The database refused what was read; what was stored before stays.
inline QString storeFailed(const QString& detail) {
    return DbMessages::failed(detail) + QStringLiteral("\nЧтение остановлено; всё, что записано до этого, сохранено.");
}

// "Просмотр": the receipt viewer's caption, and what is said when the text cannot be shown whole.
inline QString receiptTextCaption(const QString& number) {
    return QStringLiteral("Текст чека № ") + number;
}
inline QString noReceiptText(const QString& number, const QString& code) {
    return QStringLiteral("РРО не выдал текст документа № %1 (ошибка РРО %2): такого документа нет в КЛЭФ РРО или "
                          "он не читается.")
        .arg(number, code);
}
inline QString receiptTextTooLong(const QString& number, int lines) {
    return QStringLiteral("РРО не закончил текст документа № %1 за %2 строк; чтение остановлено, показаны первые %2 "
                          "строк.")
        .arg(number)
        .arg(lines);
}

// "Удалить" and "Удалить Данные": asked before anything is deleted; a deletion the database refuses leaves all.
inline QString confirmDeleteReceipt(qint64 number, const QString& zn) {
    return QStringLiteral("Удалить чек № %1 РРО %2 из базы данных?").arg(number).arg(zn);
}
inline QString confirmDeleteData(const QString& zn) {
    return QStringLiteral("Удалить все данные КЛЭФ РРО %1?").arg(zn);
}
inline QString deleteFailed(const QString& detail) {
    return DbMessages::failed(detail) + QStringLiteral("\nНичего не удалено.");
}

} // namespace JournalMessages
