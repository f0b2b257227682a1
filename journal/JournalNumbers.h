#pragma once

#include <QByteArray>
#include <QString>

// The number and text rules that every journal record field shares. A record is the byte string that one
// Base64 text decodes to; positions are counted from 1, numbers are little-endian. A field that does not lie
// wholly inside the record reads as 0; a text field gives the part of it that is there.
namespace JournalNumbers {

// The Base64 text of a record as it stands in an answer: everything before the first character that is neither
// of the Base64 alphabet nor "=" (a TAB, 0x04, a frame trailer or a brace that an envelope drags along).
QString CutBase64Text(const QString& text);

// Decodes standard Base64. The length comes from the text (three bytes per four characters, one less for each
// "=" at the end; a length that is not a multiple of four gives nothing); the output is filled with "." and the
// decoded bytes are written over it, so bytes after a misplaced "=" or a foreign character stay ".".
QByteArray DecodeBase64Bytes(const QString& text);

// The field as hexadecimal, most significant byte first, two uppercase digits per byte (34 12 gives "1234").
QString ReadLeHex(const QByteArray& record, int position, int width);

// The field's value: one byte 0..255; two bytes 0..65279, FF00..FFFF as -256..-1; four bytes signed 32-bit;
// eight bytes signed 64-bit (read whole: a line above 21,474,836.47 is money, not 0); any other width as its
// hexadecimal text reads into a signed 32-bit integer (0 beyond 32 bits).
qint64 ReadLeValue(const QByteArray& record, int position, int width);
// The same value as decimal text.
QString ReadLeNumber(const QByteArray& record, int position, int width);
// The value as money: hundredths written with "." and two decimals (1250 gives "12.50", -300 "-3.00").
QString ReadLeMoney(const QByteArray& record, int position, int width);

// A whole number of hundredths (decimals 2) or thousandths (decimals 3) as text: a "." before the last digits,
// zero-padded so that a digit stands before it (5 gives "0.05", -5 "-0.05", 0 "0.00").
QString AmountText(qint64 value, int decimals);

// Two money texts added as hundredths (the first "." removed, the rest read as a whole number; a text that does
// not read counts as 0) and written back as money.
QString SumMoneyTexts(const QString& a, const QString& b);

// A text field in Windows-1251. The register pads a name with zero bytes or blanks: the text ends at the first
// zero byte and loses its trailing blanks (a database refuses zero characters in text).
QString ReadText(const QByteArray& record, int position, int width);

} // namespace JournalNumbers
