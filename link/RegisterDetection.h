#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Finds the registers behind serial ports and LAN addresses: every port at every speed until one answers the
// identification, every address that accepts TCP port 5999. A few ports and addresses are probed at a time.
namespace RegisterDetection {

struct Found {
    QString zn;         // the factory number that answered
    QString connection; // the port, or "LAN"
    QString parameter;  // the speed, or the address
    int variant = 0;
    bool isLan() const { return connection == QLatin1String("LAN"); }
};

struct Request {
    QStringList ports;     // serial ports (names or paths)
    QStringList addresses; // IPv4 addresses
    bool fast = false;
    int parallel = 8; // probes at a time
};

// In the order of the request (ports first); `progress` gets a line per target probed, from any thread.
QList<Found> run(const Request& request, const std::function<void(const QString&)>& progress = {});

// "127.0.0.10-127.0.0.20" (or one address): the addresses from FROM to TO, at most kMaxAddresses; empty with
// `error` set when the text is not such a range.
constexpr int kMaxAddresses = 256;
std::optional<QStringList> addressRange(const QString& text, QString* error);

} // namespace RegisterDetection
