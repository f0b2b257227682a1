#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// Starts ravikpro-sim with the demo state and waits for its READY line (at most 5 s).
inline bool startSim(QProcess& sim, const QStringList& args) {
    sim.setProgram(QStringLiteral(RAVIK_SIM_PATH));
    sim.setArguments(QStringList{"--demo"} + args);
    sim.start();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        sim.waitForReadyRead(100);
        if (sim.canReadLine() && sim.readLine().startsWith("READY")) {
            return true;
        }
    }
    return false;
}
