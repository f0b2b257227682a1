// "Записать Коды" of 1,000 articles against the simulator on loopback LAN: the time of the walk (from the
// open link to the final message) compared with the waits the register's pacing makes mandatory.
// Target ratio <= 1.02.  Options: --variant 0|1|2 (default 2), --count N (default 1000).
#include "ArticleBenchData.h"
#include "BenchSim.h"

#include "articles/ArticleSink.h"
#include "articles/WriteArticles.h"
#include "link/BasicContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Times the part of the operation between the counter's "0" (link open) and the final message.
class TimingContext : public BasicContext {
public:
    using BasicContext::BasicContext;
    QElapsedTimer clock;
    qint64 startNs = -1;
    qint64 endNs = -1;
    void setCounterText(const QString& text) override {
        BasicContext::setCounterText(text);
        if (text == QLatin1String("0") && startNs < 0) {
            startNs = clock.nsecsElapsed();
        }
    }
    void notify(const QString& caption, const QString& text) override {
        endNs = clock.nsecsElapsed();
        BasicContext::notify(caption, text.left(200));
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int variant = 2;
    int count = 1000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--variant")) {
            variant = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--count")) {
            count = args[i + 1].toInt();
        }
    }

    const QString address = QStringLiteral("127.0.78.%1").arg(variant);
    QProcess sim;
    if (!startSim(sim, {"--variant", QString::number(variant), "--lan", address})) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }

    ArticleSheet sheet(count + 2, ArticleSheet::kArticleColumns);
    sheet.writeTitles();
    for (int r = 1; r <= count; ++r) {
        sheet.setLeadingCells(r, benchArticle(r, QStringLiteral("Товар %1").arg(r), r));
    }
    SheetSink sink(sheet);
    TimingContext ctx(LinkSettings{"LAN", address});
    ctx.clock.start();
    const auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");
    const qint64 totalMs = ctx.clock.elapsed();
    sim.terminate();
    sim.waitForFinished();

    if (result.outcome != ArticleOutcome::Done || result.sent != count || ctx.startNs < 0) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(result.message));
        return 1;
    }
    // Per article: 50 ms before the send, 20 ms after it, the 100 ms of silence that ends the collection, and
    // in variants 0 and 1 the 100 ms receive that waits for a 0x04 a text packet does not have. The close
    // waits 50 ms for the reply to SessionClose (variant 2 registers send none).
    const int perArticle = variant == 2 ? 170 : 270;
    const double mandatedMs = double(count) * perArticle + (variant == 2 ? 50 : 0);
    const double walkMs = double(ctx.endNs - ctx.startNs) / 1e6;
    std::printf("article write, LAN variant %d, %d articles\n", variant, count);
    std::printf("  walk %10.1f ms  mandated waits %10.1f ms  ratio %.4f (target <= 1.02)%s\n", walkMs, mandatedMs,
                walkMs / mandatedMs, walkMs / mandatedMs <= 1.02 ? "" : "  SLOW");
    std::printf("  whole operation with the connect: %lld ms\n", static_cast<long long>(totalMs));
    return 0;
}
