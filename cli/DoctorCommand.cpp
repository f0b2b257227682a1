/*
 * Resolves the arguments to one target, a serial port or a network address, and hands it to
 * ConnectionDoctor. A ZN is first turned into one of the two through the register table; from
 * there on all three forms share the same check, report and exit code. The database is used only
 * for a ZN, so `--port` and `--lan` do not depend on it.
 */
#include "DoctorCommand.h"

#include "db/Database.h"
#include "db/RegisterStore.h"
#include "link/ConnectionDoctor.h"

#include <QDir>
#include <QFile>

QString DoctorCommand::details() const {
    return QStringLiteral("ZN — РРО из таблицы РРО (его подключение); --port — последовательный порт (ttyUSB0, "
                          "/dev/ttyS0, COM3);\n--lan — IP-адрес РРО. Проверяется порт или адрес, затем скорости "
                          "115200…9600 и варианты протокола.\nКод 0: РРО ответил; 1: не ответил; 2: ошибка вызова.");
}

int DoctorCommand::execute(const QStringList& args, CommandContext& ctx) {
    QString zn;
    QString port;
    QString address;
    bool fast = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--fast")) {
            fast = true;
        } else if ((a == QLatin1String("--port") || a == QLatin1String("--lan")) && i + 1 < args.size()) {
            (a == QLatin1String("--port") ? port : address) = args[++i];
        } else if (!a.startsWith(u'-') && zn.isEmpty()) {
            zn = a;
        } else {
            // A second ZN ends here, and so does `--port` or `--lan` as the last word, because the
            // test above wants a value after it.
            return usageError(ctx, QStringLiteral("лишний или неизвестный аргумент \"%1\"").arg(a));
        }
    }
    // Counting the filled strings catches both none and several: no target gives 0, a ZN together
    // with `--port COM3` gives 2, and both are refused.
    if (int(!zn.isEmpty()) + int(!port.isEmpty()) + int(!address.isEmpty()) != 1) {
        return usageError(ctx, QStringLiteral("укажите одно: ZN, --port DEVICE или --lan ADDRESS"));
    }
    if (!zn.isEmpty()) {
        Database db(DatabaseConfig::fromWorkingFolder(ctx.workingFolder));
        const auto row = RegisterStore(db).findByZn(zn);
        if (!row) {
            ctx.err << "Ошибка Базы данных: " << row.error() << "\n";
            return ExitUsage;
        }
        if (!row->has_value()) {
            return usageError(ctx, QStringLiteral("РРО %1 нет в таблице РРО").arg(zn));
        }
        const RegisterRow& reg = **row;
        ctx.out << QStringLiteral("РРО %1: %2 %3\n").arg(reg.zn, reg.pass, reg.ip);
        // `pass` is either the word LAN, and then `ip` holds the address, or the name of the
        // serial port itself.
        if (reg.pass == QLatin1String("LAN")) {
            address = reg.ip;
        } else {
            port = reg.pass;
        }
    }
    const QString log = QDir(ctx.workingFolder).filePath(QStringLiteral("doctor-exchange.log"));
    // The old log goes first, so that the existence test after the checks speaks of this run.
    QFile::remove(log);
    const ConnectionDoctor doctor;
    ConnectionDoctor::Report report = port.isEmpty() ? doctor.lan(address, fast, log) : doctor.serial(port, fast, log);
    // Works on `report` in place, so it has to come before the printing and the exit code.
    if (!zn.isEmpty()) {
        ConnectionDoctor::checkFactoryNumber(report, zn);
    }
    ctx.out << ConnectionDoctor::format(report);
    if (QFile::exists(log)) {
        ctx.out << QStringLiteral("Журнал обмена: %1\n").arg(QDir::toNativeSeparators(log));
    }
    return report.found() ? ExitDone : ExitFailure;
}
