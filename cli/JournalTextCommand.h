#pragma once

#include "RegisterCommand.h"

// `journal text ZN N`: "Просмотр" for document N of the register ZN — its printed text, fetched from the register,
// one line per line on stdout as the receipt viewer gets it.
class JournalTextCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("journal text"); }
    QString description() const override { return QStringLiteral("текст чека из КЛЭФ РРО (как «Просмотр»)"); }
    QString synopsis() const override { return registerSynopsis(QStringLiteral("N")); }
    QString details() const override;

protected:
    QString checkRegisterArguments(const QStringList& args) const override;
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
