#pragma once

#include "DatabaseCommand.h"

// `registers`: one line per register, "zn<TAB>pass<TAB>ip".
// `registers add ZN TYPE PARAM`: adds a register; TYPE is "LAN" (PARAM an IPv4 address) or a serial port
// name (PARAM the baud rate).
class RegistersCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("registers"); }
    QString description() const override { return QStringLiteral("список РРО или добавление РРО"); }
    QString synopsis() const override { return QStringLiteral("[add ZN TYPE PARAM]"); }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
