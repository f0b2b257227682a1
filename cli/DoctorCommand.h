#pragma once

#include "Command.h"

// `doctor ZN | --port DEVICE | --lan ADDRESS [--fast]`: the connection checks, numbered, "✔"/"✘" each with what
// to do on a failure; with ZN the register's connection from the register table, and whether the register that
// answers is that one. The exchange log of the checks is kept in doctor-exchange.log of the working folder.
// Exit 0 when a register answered, 1 otherwise, 2 on bad arguments.
class DoctorCommand : public Command {
public:
    QString name() const override { return QStringLiteral("doctor"); }
    QString description() const override { return QStringLiteral("диагностика подключения к РРО"); }
    QString synopsis() const override { return QStringLiteral("ZN | --port DEVICE | --lan ADDRESS [--fast]"); }
    QString details() const override;
    int execute(const QStringList& args, CommandContext& ctx) override;
};
