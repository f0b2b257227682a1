#include "RecordCheck.h"

#include "JournalNumbers.h"

namespace RecordCheck {

namespace {

// The bytes the stored fields of a record type reach to (positions counted from 1).
int storedBytes(JournalFormat format, const QByteArray& record) {
    switch (uchar(record.at(0))) {
    case 1:
    case 8:
        return 44; // through the quantity; a name may be cut short
    case 3:
        return format == JournalFormat::Format2021 ? 24 : 1;
    case 4:
        return 28;
    case 5:
        return record.size() >= 5 && record.at(4) == 1 ? 20 : 24;
    case 100:
        return format == JournalFormat::Format2021 ? 8 : 48;
    default:
        return 1;
    }
}

} // namespace

QString fault(JournalFormat format, const QString& matched) {
    const QString text = JournalNumbers::CutBase64Text(matched);
    if (text.size() < matched.size()) {
        const QChar after = matched.at(text.size());
        // Only an envelope's own bytes may follow the record.
        if (after != QLatin1Char('\t') && after != QChar(0x04) && after != QLatin1Char('}')) {
            return QStringLiteral("запись не в Base64 (знак %1)").arg(after.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    if (text.isEmpty()) {
        return {}; // the 2016 cancellation mark; an empty 2021 record changes nothing
    }
    if (text.size() % 4 != 0) {
        return QStringLiteral("длина записи в Base64 %1 не кратна 4").arg(text.size());
    }
    qsizetype letters = text.size();
    while (letters > 0 && text.at(letters - 1) == QLatin1Char('=')) {
        --letters;
    }
    if (text.size() - letters > 2) {
        return QStringLiteral("лишние знаки = в записи");
    }
    // CutBase64Text keeps Base64 letters and "=" only: the one misplaced sign left is a "=" before the end.
    if (text.left(letters).contains(QLatin1Char('='))) {
        return QStringLiteral("знак = внутри записи");
    }
    const QByteArray record = JournalNumbers::DecodeBase64Bytes(text);
    if (record.isEmpty()) {
        return QStringLiteral("запись пуста");
    }
    const int needed = storedBytes(format, record);
    if (record.size() < needed) {
        return QStringLiteral("запись типа %1 короче своих полей: %2 байт из %3")
            .arg(uchar(record.at(0)))
            .arg(record.size())
            .arg(needed);
    }
    return {};
}

} // namespace RecordCheck
