#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, one byte per character, as the register speaks it.
// Our own table keeps the conversion independent of the platform's codecs.
namespace Win1251 {

// Characters without a Windows-1251 byte become '?'.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// One character; false when it has no Windows-1251 byte.
bool encodeChar(QChar c, char* byte);
QChar decodeByte(unsigned char byte);

} // namespace Win1251
