/*
 * runCli hands Cli::run two text streams over strings and flushes both before returning, so a test
 * can compare the exit code and complete output.
 */
#pragma once

#include "cli/Cli.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs ravikpro-cli in-process with its streams captured.
struct CliRun {
    int rc = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList& args, const QString& currentFolder = QDir::tempPath()) {
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.rc = Cli::run(args, out, err, currentFolder);
    out.flush();
    err.flush();
    return r;
}
