#pragma once

#include "RegisterProbe.h"

#include <QList>
#include <QString>

#include <functional>

// "Why does the register not answer?": a numbered list of checks of a serial port or a LAN address, each passed
// or failed with one line of explanation and, when failed, what to do. The port is opened once to tell a missing
// permission from a port another program holds; then the identification is tried at every speed.
class ConnectionDoctor {
public:
    struct Check {
        bool ok = false;
        QString text;
        QString advice; // what to do, for a failed check
    };

    struct Report {
        QList<Check> checks;
        RegisterProbe::Answer answer; // the register that answered, if any
        QString speed;                // the serial speed it answered at
        bool found() const { return answer.found(); }
    };

    enum class PortOpen { Ok, Missing, NoPermission, Busy, Other };

    // What the system says, replaceable in tests (a port that fails the way the system makes it fail).
    struct System {
        std::function<PortOpen(const QString& device, QString* detail)> openPort;
        std::function<bool(const QString& group)> userInGroup;
        std::function<QString(const QString& device)> deviceGroup; // the group that owns the device
        std::function<QString()> userName;
        std::function<QStringList()> portNames; // the serial ports the system lists
    };
    static System realSystem();

    explicit ConnectionDoctor(System system = realSystem()) : m_system(std::move(system)) {}

    // The exchange log of every identification goes to `logFile` (none when empty).
    Report serial(const QString& device, bool fast, const QString& logFile) const;
    Report lan(const QString& address, bool fast, const QString& logFile) const;
    // Adds the check that the register answering is the one with this factory number.
    static void checkFactoryNumber(Report& report, const QString& zn);

    // Numbered lines: "1. ✔ text", "2. ✘ text", "   Что делать: advice".
    static QString format(const Report& report);

private:
    System m_system;
};
