#pragma once

#include <QString>

// The active register's connection: type "LAN" (parameter = IP address, TCP port 5999)
// or a serial port name (parameter = baud rate as decimal text).
struct LinkSettings {
    QString type;
    QString parameter;
    // "Быстрый обмен": an answer ends when its own framing says it is whole, not after the fixed waits.
    bool fast = false;

    bool isLan() const { return type == QLatin1String("LAN"); }
};
