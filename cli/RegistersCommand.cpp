#include "RegistersCommand.h"

#include "db/RegisterStore.h"
#include "db/Schema.h"

#include <QHostAddress>
#include <QRegularExpression>

QString RegistersCommand::details() const {
    return QStringLiteral("Без аргументов: по строке на РРО, \"заводской номер<TAB>подключение<TAB>параметр\".\n"
                          "add ZN TYPE PARAM: добавить РРО; TYPE \"LAN\" (PARAM — IP-адрес) или имя COM-порта\n"
                          "(PARAM — скорость, например 115200).");
}

QString RegistersCommand::checkArguments(const QStringList& args) const {
    if (args.isEmpty()) {
        return {};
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
    const int width = Schema::textWidth(QStringLiteral("tb_zn"), QStringLiteral("zn"));
    if (zn.trimmed().isEmpty() || zn.size() > width) {
        return QStringLiteral("заводской номер: от 1 до %1 символов").arg(width);
    }
    if (const QString problem = RegisterStore::factoryNumberProblem(zn); !problem.isEmpty()) {
        return problem;
    }
    if (type == QLatin1String("LAN")) {
        QHostAddress a;
        if (!a.setAddress(param) || a.protocol() != QAbstractSocket::IPv4Protocol) {
            return QStringLiteral("\"%1\" — не IP-адрес").arg(param);
        }
        return {};
    }
    if (type.trimmed().isEmpty() || type.contains(QRegularExpression(QStringLiteral("[\\s\\t]"))) ||
        type.size() > Schema::textWidth(QStringLiteral("tb_zn"), QStringLiteral("pass"))) {
        return QStringLiteral("\"%1\" — не LAN и не имя порта").arg(type);
    }
    bool ok = false;
    const int baud = param.toInt(&ok);
    if (!ok || baud <= 0 || QString::number(baud) != param) {
        return QStringLiteral("\"%1\" — не скорость порта").arg(param);
    }
    return {};
}

int RegistersCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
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
    RegisterRow row;
    row.zn = args[1];
    row.pass = args[2];
    row.ip = args[3];
    const auto id = store.add(row);
    if (!id) {
        if (id.error() == RegisterStore::duplicateText(row.zn)) {
            ctx.err << id.error() << "\n";
        } else {
            ctx.err << "Ошибка Базы данных: " << id.error() << "\n";
        }
        return ExitFailure;
    }
    return ExitDone;
}
