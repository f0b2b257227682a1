#pragma once

#include "SimRequest.h"

#include <QFile>
#include <QString>

// --request-log: one JSON object per received request, appended and flushed at once so that a
// test can read it while the simulator still runs.
class RequestLog {
public:
    bool open(const QString& path, QString* error);
    void write(SimTransport transport, const SimRequest& request, bool answered);

    static QByteArray line(SimTransport transport, const SimRequest& request, bool answered);

private:
    QFile m_file;
};
