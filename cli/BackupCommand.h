#pragma once

#include "Command.h"

// `backup`: writes a backup archive of the database now (Arch/DD-MM-YY/hh mm ss.zip) and prints its path.
class BackupCommand : public Command {
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString description() const override { return QStringLiteral("резервная копия базы данных в архив Arch/"); }
    QString details() const override;
    int execute(const QStringList& args, CommandContext& ctx) override;
};
