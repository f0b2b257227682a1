#pragma once

#include <QString>

// The active register's connection: type "LAN" (parameter = IP address, TCP port 5999)
// or a serial port name (parameter = baud rate as decimal text).
struct LinkSettings {
    QString type;
    QString parameter;

    bool isLan() const { return type == QLatin1String("LAN"); }
};
