#pragma once

#include <QString>
#include <QStringList>

// Paths of the built programs, for tests that start them as processes.
namespace TestSupport {
inline QString simPath() {
    return QStringLiteral(RAVIK_SIM_PATH);
}
inline QString cliPath() {
    return QStringLiteral(RAVIK_CLI_PATH);
}
inline QString dbWriterPath() {
    return QStringLiteral(RAVIK_DB_WRITER_PATH);
}
inline QString appPath() {
    return QStringLiteral(RAVIK_APP_PATH);
}
inline QString sourceDir() {
    return QStringLiteral(RAVIK_SOURCE_DIR);
}

// Runs ravikpro-cli as a process of its own and returns its exit code (-1 when it did not end within a minute).
int runCliProcess(const QStringList& args, QString* out = nullptr, QString* err = nullptr);
} // namespace TestSupport
