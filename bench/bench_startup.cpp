// Time from start to a visible main window on an empty working folder (median of several runs).
// The program is started as a process with --screenshot, which exits right after the window was shown.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = 7;
    std::vector<qint64> times;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir work;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains("QT_QPA_PLATFORM")) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        }
        env.insert("RAVIK_STARTUP_PROBE", "1");
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(RAVIK_APP_PATH), {"--workdir", work.path(), "--screenshot", work.filePath("shots")});
        p.waitForReadyRead(10000);
        const qint64 shown = t.elapsed();
        p.waitForFinished(10000);
        if (!p.readAllStandardOutput().contains("shown")) {
            std::fprintf(stderr, "run %d: no start-up mark\n", i);
            return 1;
        }
        times.push_back(shown);
    }
    std::sort(times.begin(), times.end());
    std::printf("start to visible window, median of %d runs: %lld ms (target < 1000 ms)\n", runs,
                static_cast<long long>(times[times.size() / 2]));
    return 0;
}
