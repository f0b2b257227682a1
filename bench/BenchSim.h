#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// Starts ravikpro-sim with these arguments and waits for its READY line (at most 5 s).
inline bool startSimWith(QProcess& sim, const QStringList& args) {
    sim.setProgram(QStringLiteral(RAVIK_SIM_PATH));
    sim.setArguments(args);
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

// Starts ravikpro-sim with the demo state.
inline bool startSim(QProcess& sim, const QStringList& args) {
    return startSimWith(sim, QStringList{"--demo"} + args);
}
