// One answered command against the simulator, on loopback LAN and on a pseudo-terminal: the median time
// compared with the sum of the waits the exchange must make (the register's pacing). Target ratio <= 1.02.
#include "BenchSim.h"
#include "link/BasicContext.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 21;

struct Figure {
    double medianMs;
    int mandatedMs;
};

Figure measure(const LinkSettings& settings, int variant, int mandatedMs) {
    BasicContext ctx(settings);
    ctx.linkState().protocolVariant = variant;
    RegisterLink link(ctx, LinkOperation::ReadArticles);
    if (!link.OpenLink()) {
        return {-1, mandatedMs};
    }
    std::vector<double> times;
    for (int i = 0; i < kRuns + 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString answer = link.ExecuteCommand(QStringLiteral("255"), QStringLiteral("IDnumber\t\t\t"));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (answer == TextFunctions::NoAnswer()) {
            return {-1, mandatedMs};
        }
        if (i >= 2) { // the first two warm up both sides
            times.push_back(ms);
        }
    }
    link.CloseLink();
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], mandatedMs};
}

void print(const char* name, const Figure& f) {
    if (f.medianMs < 0) {
        std::printf("%-24s no answer\n", name);
        return;
    }
    std::printf("%-24s median %8.2f ms  mandated waits %4d ms  ratio %.4f\n", name, f.medianMs, f.mandatedMs,
                f.medianMs / f.mandatedMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // LAN: 50 ms before the send, 20 ms after it, and the 100 ms of silence that ends the collection;
    // text-packet answers add the 100 ms receive that waits for a 0x04 they do not have.
    // Serial: 50 ms before the send; the answer ends at its 0x03.
    {
        QProcess sim;
        if (!startSim(sim, {"--variant", "2", "--lan", "127.0.77.2"})) {
            std::fprintf(stderr, "simulator did not start\n");
            return 1;
        }
        print("LAN, variant 2", measure({"LAN", "127.0.77.2"}, 2, 170));
        sim.terminate();
        sim.waitForFinished();
    }
    {
        QProcess sim;
        if (!startSim(sim, {"--variant", "1", "--lan", "127.0.77.1"})) {
            std::fprintf(stderr, "simulator did not start\n");
            return 1;
        }
        print("LAN, variant 1", measure({"LAN", "127.0.77.1"}, 1, 270));
        sim.terminate();
        sim.waitForFinished();
    }
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttyRAVIK"));
        QProcess sim;
        if (!startSim(sim, {"--variant", "2", "--pty", link})) {
            std::fprintf(stderr, "simulator did not start\n");
            return 1;
        }
        print("serial (pty), variant 2", measure({link, "115200"}, 2, 50));
        sim.terminate();
        sim.waitForFinished();
    }
    return 0;
}
