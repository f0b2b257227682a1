#pragma once

#include "RegisterCommand.h"

// `check ZN`: "проверить РРО" on the register. Prints the brand caption (the identity, or "Нет подключения")
// and "variant N" (the protocol variant found). Exit 0 when the register identified itself (the caption begins
// with the Cyrillic "К"), 1 otherwise, with the reason on err.
class CheckCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("check"); }
    QString description() const override { return QStringLiteral("проверить РРО: идентификатор и вариант протокола"); }
    QString synopsis() const override { return registerSynopsis(); }

protected:
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
