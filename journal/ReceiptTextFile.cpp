/*
 * Gives a chosen name its .txt ending and writes a list of lines out under it.
 */
#include "ReceiptTextFile.h"

#include <QSaveFile>

namespace ReceiptTextFile {

QString fileName(const QString& chosen) {
    const QString extension = QStringLiteral(".txt");
    return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

QString write(const QString& fileName, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    QSaveFile file(fileName);
    // A short write counts as failure too; without commit() the target keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace ReceiptTextFile
