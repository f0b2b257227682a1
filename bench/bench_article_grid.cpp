// Pastes 10,000 article rows of 15 columns from clipboard text into the article tab and sorts them by code.
// Target: under 200 ms each.
#include "ArticleBenchData.h"
#include "app/ArticleGridView.h"
#include "app/ArticleTab.h"
#include "app/ArticleTableModel.h"
#include "articles/ArticleGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {
// The fixed seed gives the same text on every run, so timings can be compared. Codes lie between 1
// and 999999 and may repeat.
QString clipboardText(int rows) {
    QRandomGenerator random(7);
    QString text;
    for (int r = 0; r < rows; ++r) {
        const QStringList cells =
            benchArticle(random.bounded(1, 1000000), QStringLiteral("Хлеб белый нарезной %1").arg(r), r);
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // Lets the benchmark run without a display unless a platform was chosen. It must come before
    // QApplication, which reads the variable when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int rows = 10000;
    const QString text = clipboardText(rows);

    ArticleTab tab;
    tab.resize(1040, 520);
    tab.show();
    // Handles the first show and paint here, so that they do not count towards the paste.
    QApplication::processEvents();
    // One row more than the data, because the articles start at row 1.
    tab.model()->setRowCount(rows + 1);
    QApplication::clipboard()->setText(text);
    tab.grid()->setCurrentCell({0, 1});

    QElapsedTimer timer;
    timer.start();
    tab.PasteClipboard();
    // Runs inside the timing, so the events the paste has queued count as well.
    QApplication::processEvents();
    benchReport("paste 10000 x 15 through the article tab", timer.elapsed(), 200);

    timer.restart();
    tab.model()->modifyCells([&](ArticleSheet& sheet) { ArticleGrid::ShellSortC(sheet, 0, 1, rows); });
    QApplication::processEvents();
    benchReport("sort 10000 rows by code (ShellSortC)", timer.elapsed(), 200);

    // The same paste into a bare sheet, to show how much of the first figure is cell work and how
    // much the tab.
    ArticleSheet sheet(rows + 1, 15);
    timer.restart();
    ArticleGrid::pasteClipboardText(sheet, text, 0, 1);
    benchReport("paste 10000 x 15, cells only", timer.elapsed(), 200);

    timer.restart();
    const QString copied = ArticleGrid::copyByfText(sheet, {0, 1, 14, rows});
    benchReport("copy 10000 x 15, cells only", timer.elapsed(), 200);

    // Starts at 1 because the first row has no predecessor: 9999 good pairs make 10000. Equal
    // codes count as ordered, and comparing as numbers keeps 9 before 10.
    int sorted = 1;
    for (int r = 2; r <= rows; ++r) {
        sorted += tab.model()->sheet().text(0, r - 1).toDouble() <= tab.model()->sheet().text(0, r).toDouble();
    }
    std::printf("rows in order after the sort: %d of %d; copied %lld characters\n", sorted, rows,
                static_cast<long long>(copied.size()));
    return sorted == rows ? 0 : 1;
}
