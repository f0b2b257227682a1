/*
 * Lists the registers of the table, adds one by hand, or searches ports and addresses for
 * registers and, on request, adds what it finds. The first argument chooses the path, in
 * checkArguments() and again in run(). Validation happens in the check: run() reads args[1] to
 * args[3] and detect() dereferences the result of parseDetect() without testing them again, so
 * neither may run on refused arguments. Result lines go to stdout and progress and errors to
 * stderr, so the list can be piped on its own.
 */
#include "RegistersCommand.h"

#include "db/RegisterStore.h"
#include "db/Schema.h"
#include "link/RegisterDetection.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSerialPortInfo>

QString RegistersCommand::details() const {
    return QStringLiteral("Без аргументов: по строке на РРО, \"заводской номер<TAB>подключение<TAB>параметр\".\n"
                          "add ZN TYPE PARAM: добавить РРО; TYPE \"LAN\" (PARAM — IP-адрес) или имя COM-порта\n"
                          "(PARAM — скорость, например 115200).\n"
                          "detect [--port DEVICE ...] [--lan FROM-TO] [--add] [--fast]: найти РРО на всех портах "
                          "системы\n(или названных) и, если указано, по адресам FROM-TO (не больше 256); по строке "
                          "на РРО:\n\"заводской номер<TAB>порт или адрес<TAB>скорость<TAB>вариант\"; --add добавляет "
                          "новые в таблицу РРО.");
}

QString RegistersCommand::checkArguments(const QStringList& args) const {
    if (args.isEmpty()) {
        return {};
    }
    if (args.first() == QLatin1String("detect")) {
        QString error;
        // parseDetect() is run here for its error alone; detect() parses the same arguments again
        // for the values.
        return parseDetect(args.mid(1), &error) ? QString() : error;
    }
    if (args.first() != QLatin1String("add")) {
        return QStringLiteral("неизвестный аргумент \"%1\"").arg(args.first());
    }
    if (args.size() != 4) {
        return QStringLiteral("add ждёт три аргумента: ZN TYPE PARAM");
    }
    const QString& zn = args[1];
    const QString& type = args[2];
    const QString& param = args[3];
    // The limit is taken from the schema, so this check follows the column's width when that
    // changes.
    const int width = Schema::textWidth(QStringLiteral("tb_zn"), QStringLiteral("zn"));
    // A number made only of spaces is refused, but spaces around a real one are not trimmed and
    // count towards the width.
    if (zn.trimmed().isEmpty() || zn.size() > width) {
        return QStringLiteral("заводской номер: от 1 до %1 символов").arg(width);
    }
    if (const QString problem = RegisterStore::factoryNumberProblem(zn); !problem.isEmpty()) {
        return problem;
    }
    if (type == QLatin1String("LAN")) {
        QHostAddress a;
        // setAddress() accepts IPv6 text as well, hence the separate test of the protocol.
        if (!a.setAddress(param) || a.protocol() != QAbstractSocket::IPv4Protocol) {
            return QStringLiteral("\"%1\" — не IP-адрес").arg(param);
        }
        return {};
    }
    // TYPE is compared with "LAN" exactly, so "lan" comes here as a port name and then needs a
    // speed as PARAM. Only the form of the name is checked, not whether the system has such a
    // port.
    if (type.trimmed().isEmpty() || type.contains(QRegularExpression(QStringLiteral("[\\s\\t]"))) ||
        type.size() > Schema::textWidth(QStringLiteral("tb_zn"), QStringLiteral("pass"))) {
        return QStringLiteral("\"%1\" — не LAN и не имя порта").arg(type);
    }
    bool ok = false;
    const int baud = param.toInt(&ok);
    // Writing the number back and comparing it with the input admits the plain decimal form only:
    // "115200" passes, while "0115200" converts to 115200 and no longer matches its text.
    if (!ok || baud <= 0 || QString::number(baud) != param) {
        return QStringLiteral("\"%1\" — не скорость порта").arg(param);
    }
    return {};
}

// `error` must not be null, as the refusing branches write to it. --port and --lan may be repeated
// and their values add up. Either of them in last place, without a value, falls to the final
// branch and is reported as unknown.
std::optional<RegistersCommand::Detect> RegistersCommand::parseDetect(const QStringList& args, QString* error) {
    Detect d;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--add")) {
            d.add = true;
        } else if (a == QLatin1String("--fast")) {
            d.request.fast = true;
        } else if (a == QLatin1String("--port") && i + 1 < args.size()) {
            d.request.ports << args[++i];
        } else if (a == QLatin1String("--lan") && i + 1 < args.size()) {
            const auto range = RegisterDetection::addressRange(args[++i], error);
            if (!range) {
                return std::nullopt;
            }
            d.request.addresses << *range;
        } else {
            *error = QStringLiteral("detect: неизвестный аргумент \"%1\"").arg(a);
            return std::nullopt;
        }
    }
    // Counted after the loop over all ranges together, so ranges that fit one by one can still be
    // refused: 200 addresses and 100 more make 300, above the 256 named in the help text.
    if (d.request.addresses.size() > RegisterDetection::kMaxAddresses) {
        *error = QStringLiteral("detect: больше %1 адресов").arg(RegisterDetection::kMaxAddresses);
        return std::nullopt;
    }
    return d;
}

int RegistersCommand::detect(const QStringList& args, CommandContext& ctx, Database& db) {
    QString error;
    Detect d = *parseDetect(args, &error);
    if (d.request.ports.isEmpty() && d.request.addresses.isEmpty()) {
        // Every serial port the system lists, unless only addresses were asked for (a port without a register
        // costs seconds at every speed).
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            d.request.ports << info.portName();
        }
    }
    // The search finishes before the first result line is printed. Its progress lines end with
    // Qt::endl, which flushes, so they show up while it is still running.
    const QList<RegisterDetection::Found> found =
        RegisterDetection::run(d.request, [&ctx](const QString& line) { ctx.err << line << Qt::endl; });
    RegisterStore store(db);
    int failures = 0;
    for (const RegisterDetection::Found& f : found) {
        // A register found over LAN has no speed, so its address takes the second column and "-"
        // fills the third; both kinds of line thus keep four columns.
        ctx.out << f.zn << '\t' << (f.isLan() ? f.parameter : f.connection) << '\t'
                << (f.isLan() ? QStringLiteral("-") : f.parameter) << '\t' << f.variant << '\n';
        if (!d.add) {
            continue;
        }
        // Looked up anew for each find, so a register added earlier in this loop is recognised
        // when it turns up again, for example on a port and at an address. One already in the
        // table is not counted as a failure.
        const auto known = store.findByZn(f.zn);
        if (known && known->has_value()) {
            ctx.err << QStringLiteral("РРО %1 уже есть в таблице РРО\n").arg(f.zn);
            continue;
        }
        // A failed insert is counted and the loop goes on, so one refused register does not keep
        // the rest out; the count decides the exit code at the end.
        if (const auto id = store.addFound(f.zn, f.connection, f.parameter); !id) {
            ctx.err << id.error() << "\n";
            ++failures;
        } else {
            ctx.err << QStringLiteral("РРО %1 добавлен в таблицу РРО\n").arg(f.zn);
        }
    }
    ctx.out.flush();
    return failures == 0 ? ExitDone : ExitFailure;
}

int RegistersCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    if (!args.isEmpty() && args.first() == QLatin1String("detect")) {
        return detect(args.mid(1), ctx, db);
    }
    RegisterStore store(db);
    if (args.isEmpty()) {
        // Rows are printed only when all of them were read: a damaged table is an error, not a shorter list.
        const auto rows = store.all();
        if (!rows) {
            ctx.err << "Ошибка Базы данных: " << rows.error() << "\n";
            return ExitFailure;
        }
        for (const RegisterRow& r : *rows) {
            ctx.out << r.zn << '\t' << r.pass << '\t' << r.ip << '\n';
        }
        return ExitDone;
    }
    // Reached only for `add`, whose four arguments the check has already counted and validated.
    RegisterRow row;
    row.zn = args[1];
    row.pass = args[2];
    row.ip = args[3];
    const auto id = store.add(row);
    if (!id) {
        // A duplicate is told apart by comparing the error with the text the store builds for this
        // number, so it can be shown without the database error prefix. If the two texts ever
        // differ, a duplicate is reported as a database error.
        if (id.error() == RegisterStore::duplicateText(row.zn)) {
            ctx.err << id.error() << "\n";
        } else {
            ctx.err << "Ошибка Базы данных: " << id.error() << "\n";
        }
        return ExitFailure;
    }
    return ExitDone;
}
