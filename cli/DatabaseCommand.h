#pragma once

#include "Command.h"

class Database;

// A subcommand that works on the database of the working folder (the same choice as the window's:
// XM.lic section "Database", SQLite bazes/bazess.db by default). A database that cannot be opened ends
// the command with ExitUsage before `run` is called.
class DatabaseCommand : public Command {
public:
    int execute(const QStringList& args, CommandContext& ctx) final;

protected:
    virtual int run(const QStringList& args, CommandContext& ctx, Database& db) = 0;
    // Arguments are checked before the database is opened; an error text means a usage error.
    virtual QString checkArguments(const QStringList& args) const = 0;
};
