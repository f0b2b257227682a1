#pragma once

#include <QString>
#include <QStringList>

// The receipt viewer's "Сохранить": a receipt's text as a .txt file.
namespace ReceiptTextFile {

// The file written for a name chosen in the save dialog: ".txt" is appended unless the name already ends with it.
QString fileName(const QString& chosen);

// Writes the lines, each ended by CR LF, as UTF-8 without a byte order mark; the file is replaced whole or not at
// all. Returns why it could not be written, or an empty text.
QString write(const QString& fileName, const QStringList& lines);

} // namespace ReceiptTextFile
