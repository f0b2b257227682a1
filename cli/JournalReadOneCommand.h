#pragma once

#include "RegisterCommand.h"

// `journal read ZN [--from-z N] [--journal-log FILE]`: "Обновить" for the register ZN — its new Z reports and
// journal documents into the database. Progress on stderr, the operation's messages as "CAPTION: TEXT".
class JournalReadOneCommand : public RegisterCommand {
public:
    QString name() const override { return QStringLiteral("journal read"); }
    QString description() const override { return QStringLiteral("считать Z-отчёты и чеки РРО (КЛЭФ) в базу данных"); }
    QString synopsis() const override { return registerSynopsis(QStringLiteral("[--from-z N] [--journal-log FILE]")); }
    QString details() const override;

protected:
    QString checkRegisterArguments(const QStringList& args) const override;
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;
};
