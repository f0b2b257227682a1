/*
 * Diagnoses a link step by step and collects the findings as checks in a report. Both paths stop
 * at the first failed check, so a later step can rely on the earlier ones. The serial path gets
 * what it needs to know about the port and the user through the functions in m_system, and asks
 * RegisterProbe for an identification once the port has opened. The LAN path goes from address
 * syntax to a TCP connection and then to the identification. A finished report can get one more
 * check against the register table, and is then turned into numbered text.
 */
#include "ConnectionDoctor.h"

#include "TcpTransport.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSerialPort>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Keep this a whole number of seconds: the time-out message prints it divided by 1000, so 3000
// shows as 3 and 3500 would also show as 3.
constexpr int kTcpTimeoutMs = 3000;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

ConnectionDoctor::Check passed(const QString& text) {
    return {true, text, {}};
}

ConnectionDoctor::Check failed(const QString& text, const QString& advice) {
    return {false, text, advice};
}

// A name as the system lists it (ttyUSB0, COM3) or a path: the device to open.
QString devicePath(const QString& device) {
#ifdef Q_OS_UNIX
    // A bare name such as ttyUSB0 becomes /dev/ttyUSB0. Anything with a slash stays as it is, and
    // so does a name that exists relative to the working directory.
    if (!device.contains(u'/') && !QFileInfo::exists(device)) {
        return QStringLiteral("/dev/") + device;
    }
#endif
    return device;
}

// Sorts the outcome of one trial open into a PortOpen value. The order matters: access() also
// fails for a path that does not exist, so existence is settled before permission. `detail` may be
// null and is written only when QSerialPort itself refuses to open.
ConnectionDoctor::PortOpen openRealPort(const QString& device, QString* detail) {
    if (!QFileInfo::exists(device)) {
        return ConnectionDoctor::PortOpen::Missing;
    }
#ifdef Q_OS_UNIX
    // The port is ours to open only with read and write permission; without them QSerialPort says
    // "permission" too, as it does for a port another program holds.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0) {
        return ConnectionDoctor::PortOpen::NoPermission;
    }
#endif
    QSerialPort port(device);
    if (port.open(QIODevice::ReadWrite)) {
        // The port must be free again on return: the identification later gets the path, not this
        // object, and opens the device itself.
        port.close();
        return ConnectionDoctor::PortOpen::Ok;
    }
    if (detail) {
        *detail = port.errorString();
    }
    switch (port.error()) {
    case QSerialPort::PermissionError:
        return ConnectionDoctor::PortOpen::Busy; // may open it, so someone else holds it (or its lock file)
    case QSerialPort::DeviceNotFoundError:
        return ConnectionDoctor::PortOpen::Missing;
    // Every other code is told apart only by `detail`, which the caller puts into the message.
    default:
        return ConnectionDoctor::PortOpen::Other;
    }
}

} // namespace

// Binds each question to the operating system. A test can pass its own System to the constructor
// instead and so produce any PortOpen value without hardware.
ConnectionDoctor::System ConnectionDoctor::realSystem() {
    System s;
    s.openPort = openRealPort;
    s.userInGroup = [](const QString& group) {
#ifdef Q_OS_UNIX
        const struct group* g = ::getgrnam(group.toLocal8Bit().constData());
        // A group name the system does not know has no members.
        if (g == nullptr) {
            return false;
        }
        // The groups of this login session: a group added later counts only after a new login.
        gid_t groups[256];
        // getgroups() returns -1 on failure, for example when the session has more than 256
        // groups. The loop then does not run and the effective group alone decides.
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n; ++i) {
            if (groups[i] == g->gr_gid) {
                return true;
            }
        }
        // POSIX leaves it open whether getgroups() lists the effective group, so it is compared
        // separately.
        return ::getegid() == g->gr_gid;
#else
        (void)group;
        // Without Unix groups the answer is yes, which keeps the usermod advice out of the report.
        return true;
#endif
    };
    s.deviceGroup = [](const QString& device) {
#ifdef Q_OS_UNIX
        struct stat st {};
        if (::stat(QFile::encodeName(device).constData(), &st) == 0) {
            // A numeric group without an entry in the group database gives null here and falls
            // through to the default name below.
            if (const struct group* g = ::getgrgid(st.st_gid)) {
                return QString::fromLocal8Bit(g->gr_name);
            }
        }
#else
        (void)device;
#endif
        return QStringLiteral("dialout");
    };
    s.userName = [] {
#ifdef Q_OS_UNIX
        // The effective user is looked up first. The environment is the fallback: USER, or
        // USERNAME when USER is not set.
        if (const struct passwd* pw = ::getpwuid(::geteuid())) {
            return QString::fromLocal8Bit(pw->pw_name);
        }
#endif
        return qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    };
    s.portNames = [] {
        QStringList names;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            // portName() is the short name, a form that serial() accepts as its device.
            names << info.portName();
        }
        return names;
    };
    return s;
}

// Reads one PortOpen value as a series of checks. A missing port gives one check, missing
// permission two, a busy or otherwise failing port three, a silent register four, and a register
// that answers five, all passed.
ConnectionDoctor::Report ConnectionDoctor::serial(const QString& device, bool fast, const QString& logFile) const {
    Report r;
    const QString path = devicePath(device);
    QString detail;
    // The single open attempt of this method; the branches below only interpret its result.
    // `detail` reaches the user only for PortOpen::Other.
    const PortOpen open = m_system.openPort(path, &detail);
    if (open == PortOpen::Missing) {
        const QStringList ports = m_system.portNames();
        r.checks << failed(QStringLiteral("Порта %1 нет в системе").arg(native(path)),
                           ports.isEmpty()
                               ? QStringLiteral("Система не видит ни одного последовательного порта: подключите кабель "
                                                "(для USB-кабеля нужен его драйвер) и повторите.")
                               : QStringLiteral("Проверьте кабель и имя порта. Порты, которые видит система: %1.")
                                     .arg(ports.join(QStringLiteral(", "))));
        return r;
    }
    r.checks << passed(QStringLiteral("Порт %1 есть в системе").arg(native(path)));

    if (open == PortOpen::NoPermission) {
        const QString group = m_system.deviceGroup(path);
        const QString user = m_system.userName();
        // The user is always place %1 and the group %2, although the usermod line prints them the
        // other way round. The arg() overload with several strings fills all places in one pass,
        // so a percent sign inside a name is not taken for a place.
        const QString advice =
            m_system.userInGroup(group)
                ? QStringLiteral("Пользователь %1 в группе %2, но права на порт у него нет: проверьте права "
                                 "на %3 (ls -l %3).")
                      .arg(user, group, native(path))
                : QStringLiteral("Добавьте пользователя в группу %2 командой\n   sudo usermod -aG %2 %1\n   и войдите "
                                 "в систему заново (выйдите и войдите): новая группа действует только после "
                                 "нового входа.")
                      .arg(user, group);
        r.checks << failed(QStringLiteral("У пользователя %1 нет прав открыть порт %2 (порт принадлежит группе %3)")
                               .arg(user, native(path), group),
                           advice);
        return r;
    }
    r.checks << passed(QStringLiteral("Права на порт есть"));

    // Missing and NoPermission have already returned, so past this branch the value is Ok.
    if (open == PortOpen::Busy || open == PortOpen::Other) {
        r.checks << failed(
            open == PortOpen::Busy ? QStringLiteral("Порт %1 занят другой программой").arg(native(path))
                                   : QStringLiteral("Порт %1 не открывается: %2").arg(native(path), detail),
            QStringLiteral("Закройте программу, которая работает с портом (другое окно Korvalt Ravik_PRO, "
                           "ravikpro-cli, терминал, программу кассы), и повторите. Кто держит порт: fuser -v %1")
                .arg(native(path)));
        return r;
    }
    r.checks << passed(QStringLiteral("Порт не занят другой программой"));

    QString speed;
    // `speed` is filled by the probe and goes into the report only when a register was found.
    const RegisterProbe::Answer a = RegisterProbe::identifyOnPort(path, fast, logFile, &speed);
    if (a.found()) {
        // Set only on success. The returns for a failed check leave the answer
        // default-constructed, and checkFactoryNumber relies on found() to tell the cases apart.
        r.answer = a;
        r.speed = speed;
        r.checks << passed(
            QStringLiteral("РРО отвечает на скорости %1, вариант протокола %2").arg(speed).arg(a.variant));
        r.checks << passed(QStringLiteral("Найден РРО %1").arg(a.identity));
        return r;
    }
    // The speeds in the message come from the probe's own list, so the text follows a change
    // there.
    QStringList tried;
    for (const int s : RegisterProbe::speeds()) {
        tried << QString::number(s);
    }
    r.checks << failed(QStringLiteral("РРО не ответил ни на одной скорости (%1)").arg(tried.join(QStringLiteral(", "))),
                       QStringLiteral("Проверьте, что РРО включён, подключён этим кабелем к этому порту и в нём "
                                      "включён обмен с ПК; попробуйте другой кабель или порт. Подробности — в "
                                      "журнале обмена."));
    return r;
}

// Checks the address in stages. A malformed address gives one check, a failed connection two, a
// peer that does not identify itself three, and a register that answers four, all passed.
ConnectionDoctor::Report ConnectionDoctor::lan(const QString& address, bool fast, const QString& logFile) const {
    Report r;
    QHostAddress host;
    // setAddress() parses without a name lookup, so a host name fails here. An IPv6 address such
    // as ::1 parses, and the protocol test turns it away.
    if (!host.setAddress(address) || host.protocol() != QAbstractSocket::IPv4Protocol) {
        r.checks << failed(QStringLiteral("«%1» — не IP-адрес").arg(address),
                           QStringLiteral("Укажите IPv4-адрес РРО из его сетевых настроек, например 192.168.1.220."));
        return r;
    }
    r.checks << passed(QStringLiteral("Адрес %1 правильный").arg(address));

    QString detail;
    // Only Accepted leaves the switch by break; the other cases return. There is no default, so a
    // new TcpReach value without a case of its own would go on to the identification as if the
    // connection had been accepted.
    switch (RegisterProbe::reachTcp(address, kTcpTimeoutMs, &detail)) {
    case RegisterProbe::TcpReach::Accepted:
        r.checks << passed(QStringLiteral("%1 принимает соединение на порту %2").arg(address).arg(TcpTransport::kPort));
        break;
    case RegisterProbe::TcpReach::Refused:
        r.checks << failed(
            QStringLiteral("%1: порт %2 закрыт (отказано в соединении)").arg(address).arg(TcpTransport::kPort),
            QStringLiteral("По этому адресу есть устройство, но оно не принимает обмен на порту %1: проверьте, что "
                           "это адрес РРО, что РРО включён и в нём включён обмен по сети.")
                .arg(TcpTransport::kPort));
        return r;
    case RegisterProbe::TcpReach::NoRoute:
        r.checks << failed(QStringLiteral("Нет маршрута до %1").arg(address),
                           QStringLiteral("Компьютер не подключён к сети РРО: проверьте сетевой кабель или Wi-Fi и "
                                          "адрес (обычно первые три числа адреса РРО и компьютера совпадают)."));
        return r;
    case RegisterProbe::TcpReach::TimedOut:
        r.checks << failed(QStringLiteral("%1 не ответил за %2 с на порту %3")
                               .arg(address)
                               .arg(kTcpTimeoutMs / 1000)
                               .arg(TcpTransport::kPort),
                           QStringLiteral("По этому адресу нет включённого устройства или соединение закрывает "
                                          "сетевой экран: проверьте адрес РРО и что РРО включён."));
        return r;
    case RegisterProbe::TcpReach::Other:
        r.checks << failed(QStringLiteral("Соединение с %1 не установлено: %2").arg(address, detail),
                           QStringLiteral("Проверьте адрес РРО и сеть компьютера."));
        return r;
    }

    // Fields not set here keep the defaults of LinkSettings.
    LinkSettings settings;
    settings.type = QStringLiteral("LAN");
    settings.parameter = address;
    settings.fast = fast;
    const RegisterProbe::Answer a = RegisterProbe::identify(settings, logFile);
    // An accepted connection proves only that something listens on the port, so the identity still
    // has to be asked for.
    if (!a.found()) {
        r.checks << failed(QStringLiteral("На порту %1 никто не ответил как РРО").arg(TcpTransport::kPort),
                           QStringLiteral("Возможно, с РРО сейчас работает другой компьютер или это не РРО: "
                                          "повторите позже; подробности — в журнале обмена."));
        return r;
    }
    r.answer = a;
    r.checks << passed(QStringLiteral("РРО отвечает, вариант протокола %1").arg(a.variant));
    r.checks << passed(QStringLiteral("Найден РРО %1").arg(a.identity));
    return r;
}

// Call this after serial() or lan(). A report without a register is left alone, since its last
// check already tells why. The comparison is exact, including letter case and spaces. A mismatch
// adds a failed check but leaves found() true, so a caller that needs the right register must look
// at the checks too.
void ConnectionDoctor::checkFactoryNumber(Report& report, const QString& zn) {
    if (!report.found()) {
        return;
    }
    if (report.answer.identity == zn) {
        report.checks << passed(QStringLiteral("Это РРО %1 из таблицы РРО").arg(zn));
        return;
    }
    // The two texts number their places differently: in the first %1 is the register that answers,
    // in the advice %1 is the number from the table.
    report.checks << failed(QStringLiteral("Отвечает РРО %1, а в таблице РРО это подключение записано для %2")
                                .arg(report.answer.identity, zn),
                            QStringLiteral("Исправьте подключение РРО %1 в таблице РРО или добавьте РРО %2.")
                                .arg(zn, report.answer.identity));
}

// An empty report gives an empty string. Every check takes a number, and its advice follows
// unnumbered.
QString ConnectionDoctor::format(const Report& report) {
    QString out;
    int n = 0;
    for (const Check& c : report.checks) {
        // The number goes in first, giving "1. %2 %3"; then mark and text are filled in one pass.
        // A percent sign in the text, perhaps from a port's error string, therefore stays as it
        // is.
        out += QStringLiteral("%1. %2 %3\n").arg(++n).arg(c.ok ? QStringLiteral("✔") : QStringLiteral("✘"), c.text);
        if (!c.ok && !c.advice.isEmpty()) {
            // Advice may hold line breaks of its own, as the usermod advice does; those lines
            // carry their own indent.
            out += QStringLiteral("   Что делать: ") + c.advice + u'\n';
        }
    }
    return out;
}
