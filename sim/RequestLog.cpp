/*
 * Appends one compact JSON line per request to a file. Until open() has succeeded, write() drops
 * its entries, which is how logging stays off.
 */
#include "RequestLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool RequestLog::open(const QString& path, QString* error) {
    m_file.setFileName(path);
    // Append mode keeps the entries of earlier runs. The error pointer may be null here.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    return true;
}

QByteArray RequestLog::line(SimTransport transport, const SimRequest& request, bool answered) {
    QJsonObject entry;
    entry.insert(QStringLiteral("transport"),
                 transport == SimTransport::Lan ? QStringLiteral("lan") : QStringLiteral("serial"));
    entry.insert(QStringLiteral("kind"), requestKindName(request.kind));
    if (request.isFrame())
        entry.insert(QStringLiteral("seq"), request.seq);
    // A negative command means the request carries none; the key is then left out, as seq is for
    // anything but a frame.
    if (request.command >= 0)
        entry.insert(QStringLiteral("command"), request.command);
    entry.insert(QStringLiteral("fields"), QJsonArray::fromStringList(request.fields()));
    entry.insert(QStringLiteral("raw"), QString::fromLatin1(request.raw.toHex().toUpper()));
    entry.insert(QStringLiteral("answered"), answered);
    // Compact JSON holds no line breaks, so the newline alone separates entries.
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}

void RequestLog::write(SimTransport transport, const SimRequest& request, bool answered) {
    if (!m_file.isOpen())
        return;
    m_file.write(line(transport, request, answered));
    m_file.flush();
}
