#pragma once

#include "DatabaseCommand.h"

#include <QDate>

// `journal audit ZN|--all [--from DD-MM-YY] [--to DD-MM-YY] [--csv FILE]`: "Проверка КЛЭФ" of what the database
// holds, one finding a line: SEVERITY<TAB>ZN<TAB>Z<TAB>DOCUMENT<TAB>TEXT. Exit 0 without "ошибка", 1 with.
class JournalAuditCommand : public DatabaseCommand {
public:
    struct Options {
        QString zn; // empty with `all`
        bool all = false;
        QDate from;
        QDate to;
        QString csv;
    };
    static std::optional<Options> parse(const QStringList& args, QString* error);

    QString name() const override { return QStringLiteral("journal audit"); }
    QString description() const override { return QStringLiteral("проверка КЛЭФ в базе данных (без РРО)"); }
    QString synopsis() const override {
        return QStringLiteral("ZN|--all [--from DD-MM-YY] [--to DD-MM-YY] [--csv FILE]");
    }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
