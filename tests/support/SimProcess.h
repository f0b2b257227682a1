#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Runs ravikpro-sim for one test: writes its state file, starts it, waits until it listens,
// and reads back its request log and its dumped state.
class SimProcess {
public:
    struct Options {
        int variant = 0;    // 0, 1 or 2
        QString lanAddress; // e.g. "127.0.0.7"; empty: no LAN listener
        int lanPort = 5999;
        bool pty = false;     // create a pseudo-terminal (path from ptyPath())
        bool silent = false;  // --silent
        int silentAfter = -1; // --silent-after N
        int dropEvery = 0;    // --drop-every K
        int syncBytes = 0;    // --sync-bytes N: 0x16 bytes before each serial answer
        QJsonObject state;    // initial state (identity, header, fmNumber, clock, articles, ...)
        QStringList extraArgs;
    };

    SimProcess();
    ~SimProcess(); // stops the simulator

    // Starts the simulator; false (with the reason in error()) when it did not get ready within 5 s.
    bool start(const Options& options);
    // Stops it (it dumps its state on the way out); safe to call twice.
    void stop();

    QString ptyPath() const; // the serial device path to open (a symlink in the temp folder)
    QString lanAddress() const;
    QString error() const;
    QString statePath() const; // the state file the simulator was started with
    QString dumpPath() const;  // where it writes its state when it stops

    // One object per request the simulator received, in order (see the simulator's --request-log).
    QList<QJsonObject> requests() const;
    // The state the simulator wrote when it stopped (after stop()).
    QJsonObject dumpedState() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    Options m_options;
    QString m_error;
    QString m_ptyPath;
};
