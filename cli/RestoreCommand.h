#pragma once

#include "Command.h"

// `restore ARCHIVE`: puts the database of a backup archive in place of the current one, which is kept as
// bazes/bazess_2.db. The archive is checked first; a refused one leaves the database untouched (exit 1).
// Works on the database file directly: it must not be open anywhere, this command included.
class RestoreCommand : public Command {
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString description() const override { return QStringLiteral("восстановление базы данных из архива"); }
    QString synopsis() const override { return QStringLiteral("ARCHIVE"); }
    QString details() const override;
    int execute(const QStringList& args, CommandContext& ctx) override;
};
