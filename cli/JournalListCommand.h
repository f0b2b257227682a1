#pragma once

#include "DatabaseCommand.h"

// `journal list ZN`: the stored Z reports and documents of a register, one per line, tab-separated.
class JournalListCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("journal list"); }
    QString description() const override { return QStringLiteral("Z-отчёты и документы РРО из базы данных"); }
    QString synopsis() const override { return QStringLiteral("ZN"); }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
