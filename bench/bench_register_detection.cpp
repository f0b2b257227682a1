// Register detection: 4 simulators on pseudo-terminals and 8 loopback addresses (2 of them with a simulator)
// probed at once, as `ravikpro-cli registers detect` does. Prints the time and the target (under 20 s).
#include "BenchSim.h"

#include "link/RegisterDetection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> sims;
    RegisterDetection::Request request;
    for (int i = 0; i < 4; ++i) {
        const QString link = dir.filePath(QStringLiteral("tty%1").arg(i));
        sims.push_back(std::make_unique<QProcess>());
        // The demo state listens on a LAN address too: one of its own, outside the range probed.
        if (!startSim(*sims.back(), {"--variant", QString::number(i % 3), "--pty", link, "--lan",
                                     QStringLiteral("127.0.94.%1").arg(i + 1)})) {
            std::fprintf(stderr, "the simulator did not start\n");
            return 1;
        }
        request.ports << link;
    }
    for (int i = 1; i <= 8; ++i) {
        const QString address = QStringLiteral("127.0.93.%1").arg(i);
        if (i == 3 || i == 6) {
            sims.push_back(std::make_unique<QProcess>());
            if (!startSim(*sims.back(), {"--variant", "1", "--lan", address})) {
                std::fprintf(stderr, "the simulator did not start\n");
                return 1;
            }
        }
        request.addresses << address;
    }
    QElapsedTimer clock;
    clock.start();
    const QList<RegisterDetection::Found> found = RegisterDetection::run(request);
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("targets: 4 pseudo-terminals, 8 addresses; registers found: %lld of 6\n",
                static_cast<long long>(found.size()));
    std::printf("detection: %.1f s (target: under 20 s)\n", seconds);
    for (auto& sim : sims) {
        sim->terminate();
        sim->waitForFinished(3000);
    }
    return found.size() == 6 && seconds < 20 ? 0 : 1;
}
