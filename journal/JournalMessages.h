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
inline QString readFinished(int zReports, int documents) {
    return QStringLiteral("Чтение завершено: Z-отчётов %1, документов %2").arg(zReports).arg(documents);
}
inline QString readStopped(int zReports, int documents, qint64 total) {
    return QStringLiteral("Остановлено: записано Z-отчётов %1, документов %2 из %3")
        .arg(zReports)
        .arg(documents)
        .arg(total);
}
// A read that could not take a document whole ends there: what was stored stays, nothing of that document is
// stored, and the next read starts with it.
inline QString documentsStored(qint64 stored, qint64 total, qint64 document, const QString& why) {
    return QStringLiteral("Записано документов %1 из %2; документ %3 не прочитан: %4")
        .arg(stored)
        .arg(total)
        .arg(document)
        .arg(why);
}
// A Z report whose answers are not the answers to their requests: nothing of it is stored.
inline QString zReportNotRead(qint64 stored, qint64 z, const QString& why) {
    return QStringLiteral("Записано Z-отчётов %1; Z-отчёт %2 не прочитан: %3").arg(stored).arg(z).arg(why);
}
// Why a document was not read (the end of the message above).
inline QString notAnswered() {
    return QStringLiteral("РРО не отвечает");
}
inline QString otherDocument(const QString& given) {
    return QStringLiteral("РРО выдал заголовок документа %1").arg(given);
}
inline QString answerRepeated() {
    return QStringLiteral("ответ пришёл только на повторный запрос");
}
inline QString strangeAnswer(const QString& why) {
    return QStringLiteral("ответ РРО не на этот запрос (%1)").arg(why);
}
inline QString noRecords() {
    return QStringLiteral("ответ РРО без записей");
}
inline QString errorBeforeEnd(const QString& code) {
    return QStringLiteral("ошибка РРО %1 до конца документа").arg(code);
}
inline QString badStatus(const QString& status) {
    return QStringLiteral("непонятное состояние записи «%1»").arg(status);
}
inline QString badRecord(const QString& why) {
    return QStringLiteral("запись не читается: %1").arg(why);
}
inline QString endlessDocument(int records) {
    return QStringLiteral("РРО не закончил документ за %1 записей").arg(records);
}
// One read per register at a time: another process (or PC) is reading this one.
inline QString alreadyReading(const QString& zn, const QString& who, const QString& since) {
    return QStringLiteral("РРО %1 уже читается (%2, с %3)").arg(zn, who, since);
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
    return QStringLiteral("Удалить чек № %1 РРО %2 из базы данных?\n\n«Обновить» его больше не прочитает: чтение идёт "
                          "после наибольшего номера документа в базе. Вернуть чек: «Удалить Данные» и прочитать КЛЭФ "
                          "заново (в поле «С отчёта №» — номер Z-отчёта, с которого читать).")
        .arg(number)
        .arg(zn);
}
inline QString confirmDeleteData(const QString& zn) {
    return QStringLiteral("Удалить все данные КЛЭФ РРО %1?").arg(zn);
}
inline QString deleteFailed(const QString& detail) {
    return DbMessages::failed(detail) + QStringLiteral("\nНичего не удалено.");
}

} // namespace JournalMessages
