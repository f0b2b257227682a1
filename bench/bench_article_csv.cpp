// Saves the 10,000-row article grid as CSV and loads it back. Target: under 100 ms each.
#include "ArticleBenchData.h"
#include "articles/ArticleCsv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ArticleSheet sheet;
    fillBenchArticles(sheet, QStringLiteral("Сок \"Сад\"; яблочный %1"), [](int r) { return r; });
    QTemporaryDir dir;
    const QString name = dir.filePath("codes");

    QElapsedTimer timer;
    timer.start();
    const ArticleCsv::Result saved = ArticleCsv::saveGridCsv(sheet, name);
    benchReport("save 10000 rows as CSV", timer.elapsed(), 100);

    // The first load of a fresh process also pays for the memory the kernel hands out for the first time;
    // a window that has been running reuses its memory, as the second load shows.
    ArticleSheet loaded;
    timer.restart();
    ArticleCsv::Result read = ArticleCsv::loadGridCsv(loaded, saved.fileName);
    benchReport("load 10000 rows from CSV (first)", timer.elapsed(), 100);
    {
        ArticleSheet again;
        timer.restart();
        read = ArticleCsv::loadGridCsv(again, saved.fileName);
        benchReport("load 10000 rows from CSV (again)", timer.elapsed(), 100);
    }
    timer.restart();
    read = ArticleCsv::loadGridCsv(loaded, saved.fileName);
    benchReport("load 10000 rows over a loaded grid", timer.elapsed(), 100);

    bool same = saved.ok && read.ok && loaded.rowCount() == sheet.rowCount();
    for (int r = 0; same && r < sheet.rowCount(); ++r) {
        same = loaded.row(r) == sheet.row(r);
    }
    std::printf("round trip %s\n", same ? "identical" : "DIFFERS");
    return same ? 0 : 1;
}
