/*
 * Owns two commands and forwards each call to one of them by the presence of `--all`; it derives
 * from Command directly, as it does no database work itself.
 */
#pragma once

#include "JournalReadAllCommand.h"
#include "JournalReadOneCommand.h"

// `journal read`: one register (ZN), or every register (--all).
class JournalReadCommand : public Command {
public:
    QString name() const override { return QStringLiteral("journal read"); }
    QString description() const override { return QStringLiteral("считать Z-отчёты и чеки РРО (КЛЭФ) в базу данных"); }
    QString synopsis() const override;
    QString details() const override;
    int execute(const QStringList& args, CommandContext& ctx) override;

private:
    JournalReadOneCommand m_one;
    JournalReadAllCommand m_all;
};
