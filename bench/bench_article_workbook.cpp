// Saves a full article grid of 15,000 rows as a workbook and opens it again as "Открыть коды" / "XLS" does
// (read, sort by code). The window does both while the user waits: target under 1 s each.
#include "ArticleBenchData.h"
#include "articles/ArticleWorkbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ArticleSheet sheet;
    sheet.setRowCount(ArticleWorkbook::kRowsAfterOpen);
    // Codes in falling order: the sort after the read has every row to move.
    const int rows = sheet.rowCount();
    fillBenchArticles(sheet, QStringLiteral("Сок \"Сад\" яблочный %1"), [rows](int r) { return rows - r; });
    QTemporaryDir dir;
    const QString file = dir.filePath("codes.xlsx");

    QElapsedTimer timer;
    timer.start();
    const ArticleWorkbook::Result saved = ArticleWorkbook::SaveGridXls(sheet, QStringLiteral("КР00012345"), file);
    benchReport("save 15000 rows as a workbook", timer.elapsed(), 1000);
    std::printf("workbook of %lld KB\n", static_cast<long long>(QFileInfo(file).size() / 1024));

    ArticleSheet loaded;
    timer.restart();
    const ArticleWorkbook::Result read = ArticleWorkbook::openArticleWorkbook(loaded, file);
    benchReport("open 15000 rows from a workbook, sorted", timer.elapsed(), 1000);

    const bool ok = saved.ok && read.ok && loaded.text(0, 1) == QStringLiteral("1") &&
                    loaded.text(2, 1) == sheet.text(2, sheet.rowCount() - 1);
    std::printf("round trip %s\n", ok ? "identical" : "DIFFERS");
    return ok ? 0 : 1;
}
