#include "PortList.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortList {

QStringList available(const std::function<void(const QString&)>& journalLog) {
    if (journalLog) {
        journalLog(QStringLiteral("COM старт"));
    }
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        // A port is offered only when it can be opened now: one held by another program is not free.
        QSerialPort probe(info);
        if (probe.open(QIODevice::ReadWrite)) {
            probe.close();
            names << info.portName();
        }
    }
    // COM2 before COM10: by the number at the end, then by name.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        auto number = [](const QString& s) {
            qsizetype i = s.size();
            while (i > 0 && s[i - 1].isDigit()) {
                --i;
            }
            return std::make_pair(s.left(i), s.mid(i).toLongLong());
        };
        return number(a) < number(b);
    });
    names << QStringLiteral("LAN");
    return names;
}

} // namespace PortList
