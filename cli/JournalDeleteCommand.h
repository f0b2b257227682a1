#pragma once

#include "DatabaseCommand.h"

// `journal delete ZN [--receipt N]`: "Удалить" (document N and its lines) or "Удалить Данные" (every line,
// document and Z report) of the register ZN in the database, in one transaction; the register's row stays.
// Asks nothing: it deletes what its arguments name, and prints how much went.
class JournalDeleteCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("journal delete"); }
    QString description() const override { return QStringLiteral("удалить из базы данных КЛЭФ РРО или один чек"); }
    QString synopsis() const override { return QStringLiteral("ZN [--receipt N]"); }
    QString details() const override;

protected:
    QString checkArguments(const QStringList& args) const override;
    int run(const QStringList& args, CommandContext& ctx, Database& db) override;
};
