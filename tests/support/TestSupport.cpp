/*
 * Runs the command-line program to its end and hands back its exit code and its output decoded as
 * UTF-8.
 */
#include "TestSupport.h"

#include <QProcess>

namespace TestSupport {

int runCliProcess(const QStringList& args, QString* out, QString* err) {
    QProcess p;
    p.start(cliPath(), args);
    if (!p.waitForFinished(60000)) {
        // The second wait lets the killed process end before p is destroyed.
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out) {
        *out = QString::fromUtf8(p.readAllStandardOutput());
    }
    if (err) {
        *err = QString::fromUtf8(p.readAllStandardError());
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace TestSupport
