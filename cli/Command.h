#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// Exit codes of ravikpro-cli.
enum ExitCode : int {
    ExitDone = 0,    // the command did its work
    ExitFailure = 1, // the register or the operation failed, or a database read or write
    ExitUsage = 2,   // wrong arguments, or the database cannot be opened
};

// What a subcommand runs with: the working folder (XM.lic and the database) and the two output streams,
// which tests replace with strings.
struct CommandContext {
    QString workingFolder;
    QTextStream& out;
    QTextStream& err;
};

// One subcommand of ravikpro-cli: its name, a one-line description, its argument synopsis and `execute`.
// A new subcommand is one class derived from this (or DatabaseCommand, or a RegisterCommand that opens the link)
// plus its line in CommandList.cpp.
class Command {
public:
    virtual ~Command() = default;

    virtual QString name() const = 0;
    virtual QString description() const = 0;
    // Arguments after the name, e.g. "[add ZN TYPE PARAM]".
    virtual QString synopsis() const { return {}; }
    // Further lines of `--help`.
    virtual QString details() const { return {}; }

    // `args` are the arguments after the subcommand's name; returns an ExitCode.
    virtual int execute(const QStringList& args, CommandContext& ctx) = 0;

    QString usage() const;
    // Prints "ravikpro-cli: <message>" and the usage line to err; returns ExitUsage.
    int usageError(CommandContext& ctx, const QString& message) const;
};
