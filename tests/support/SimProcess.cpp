/*
 * Runs the register simulator as a child process for a test. start writes the initial state into a
 * fresh temporary folder, builds the command line and waits until the listeners asked for report
 * READY; stop ends the process but keeps the folder. The request log and the state dump are
 * therefore still readable after stop, until the next start replaces the folder. Failures are told
 * by error().
 */
#include "SimProcess.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

namespace {

// Applies twice in start: once to launching the process and again to its READY lines, so a failing
// start can take about 10 seconds.
constexpr int kReadyMs = 5000;
constexpr int kStopMs = 5000;

QString path(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(QString::fromLatin1(name));
}

} // namespace

SimProcess::SimProcess() = default;

SimProcess::~SimProcess() {
    stop();
}

bool SimProcess::start(const Options& options) {
    // A second start ends the earlier run first. m_error is cleared only after this, as stop may
    // set it.
    stop();
    m_options = options;
    m_error.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir->errorString());
        return false;
    }
    QFile state(statePath());
    if (!state.open(QIODevice::WriteOnly) || state.write(QJsonDocument(options.state).toJson()) < 0) {
        m_error = QStringLiteral("cannot write the state file: %1").arg(state.errorString());
        return false;
    }
    // Closing flushes the file; the simulator must find the whole state when it is launched below.
    state.close();

    QStringList arguments{QStringLiteral("--state"),       statePath(),
                          QStringLiteral("--variant"),     QString::number(options.variant),
                          QStringLiteral("--request-log"), path(*m_dir, "requests.jsonl"),
                          QStringLiteral("--dump-state"),  dumpPath()};
    // An empty address means no LAN listener, and then no READY line is awaited for it.
    if (!options.lanAddress.isEmpty())
        arguments << QStringLiteral("--lan") << options.lanAddress << QStringLiteral("--port")
                  << QString::number(options.lanPort);
    // Emptied when no pty is asked for, so ptyPath() does not return the path of an earlier run.
    m_ptyPath = options.pty ? path(*m_dir, "ttyRavik") : QString();
    if (options.pty)
        arguments << QStringLiteral("--pty") << m_ptyPath;
    if (options.silent)
        arguments << QStringLiteral("--silent");
    // Here 0 is a real value and a negative one means off, unlike the two options below, where 0
    // is off.
    if (options.silentAfter >= 0)
        arguments << QStringLiteral("--silent-after") << QString::number(options.silentAfter);
    if (options.dropEvery > 0)
        arguments << QStringLiteral("--drop-every") << QString::number(options.dropEvery);
    if (options.syncBytes > 0)
        arguments << QStringLiteral("--sync-bytes") << QString::number(options.syncBytes);
    arguments += options.extraArgs;

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(TestSupport::simPath());
    m_process->setArguments(arguments);
    m_process->start();
    if (!m_process->waitForStarted(kReadyMs)) {
        m_error = QStringLiteral("the simulator did not start: %1").arg(m_process->errorString());
        m_process.reset();
        return false;
    }

    // One READY line per listener, printed as soon as it listens.
    bool lanReady = options.lanAddress.isEmpty();
    // A listener that was not asked for counts as ready from the start; with neither, the loop
    // ends on its first pass.
    bool ptyReady = !options.pty;
    QByteArray output;
    const QDeadlineTimer deadline(kReadyMs);
    for (;;) {
        // Only whole lines are taken; a half-received READY line stays in the process's buffer for
        // the next pass. The lines are also kept for the error text.
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            output += line + '\n';
            if (line.startsWith("READY lan "))
                lanReady = true;
            else if (line.startsWith("READY pty "))
                ptyReady = true;
        }
        if (lanReady && ptyReady)
            break;
        // Checked after the output is read, so a READY line that has already arrived counts even
        // if the deadline has just passed.
        if (m_process->state() != QProcess::Running || deadline.hasExpired()) {
            m_error = QStringLiteral("the simulator did not get ready: %1")
                          .arg(QString::fromLocal8Bit(output + m_process->readAllStandardError()));
            // stop() keeps the message set above, since it writes m_error only when that is empty.
            stop();
            return false;
        }
        // Returns early on new output. The minimum of 1 ms covers a deadline that runs out between
        // the check above and this call.
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

// Does nothing without a process, so it may be called again and from the destructor. A simulator
// that ignores SIGTERM for kStopMs is killed, and the first error recorded is the one kept.
void SimProcess::stop() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate(); // SIGTERM: the simulator dumps its state and exits
        if (!m_process->waitForFinished(kStopMs) && m_error.isEmpty()) {
            m_error = QStringLiteral("the simulator did not stop on SIGTERM");
        }
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(kStopMs);
        }
    }
    m_process.reset();
}

QString SimProcess::ptyPath() const {
    return m_ptyPath;
}

QString SimProcess::lanAddress() const {
    return m_options.lanAddress;
}

QString SimProcess::error() const {
    return m_error;
}

QString SimProcess::statePath() const {
    return m_dir ? path(*m_dir, "state.json") : QString();
}

QString SimProcess::dumpPath() const {
    return m_dir ? path(*m_dir, "dump.json") : QString();
}

// Reads the log anew on each call, one JSON object per line. The empty piece after the last
// newline is skipped; a line that does not parse gives an empty object. Without a folder or log
// the list is empty.
QList<QJsonObject> SimProcess::requests() const {
    QList<QJsonObject> result;
    if (!m_dir)
        return result;
    QFile log(path(*m_dir, "requests.jsonl"));
    if (!log.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    return result;
}

// The dump is written as the simulator exits, so call stop() first; with no dump file the result
// is an empty object.
QJsonObject SimProcess::dumpedState() const {
    if (!m_dir)
        return {};
    QFile dump(dumpPath());
    if (!dump.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(dump.readAll()).object();
}
