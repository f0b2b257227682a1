#pragma once

#include <QString>

// Paths of the built programs, for tests that start them as processes.
namespace TestSupport {
inline QString simPath() {
    return QStringLiteral(RAVIK_SIM_PATH);
}
inline QString cliPath() {
    return QStringLiteral(RAVIK_CLI_PATH);
}
inline QString appPath() {
    return QStringLiteral(RAVIK_APP_PATH);
}
inline QString sourceDir() {
    return QStringLiteral(RAVIK_SOURCE_DIR);
}
} // namespace TestSupport
