#pragma once

#include <QStringList>
#include <QTextStream>

// ravikpro-cli: global options, then one subcommand.
//
//   ravikpro-cli [--workdir DIR] COMMAND [ARGS...]
//   ravikpro-cli --help | help [COMMAND] | COMMAND --help
//
// Exit codes: 0 done, 1 the register or the operation failed, 2 wrong usage or the database cannot be used.
class Cli {
public:
    // `args` without the program name; `currentFolder` is the default working folder.
    static int run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& currentFolder);
};
