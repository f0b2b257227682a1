#pragma once

#include "RegisterCommand.h"

// `header ZN`: "проверить РРО" (for the protocol variant), then "Считать Шапку Чека": reads the receipt header
// and the fiscal-memory number, stores them in the register's `inf` and prints them. A register that does not
// answer keeps its stored header (exit 1).
class HeaderCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("header"); }
    QString description() const override { return QStringLiteral("считать шапку чека РРО в базу данных"); }
    QString synopsis() const override { return registerSynopsis(); }

protected:
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
