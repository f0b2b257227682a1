// The sales tab on a year of one shop's sales: 1,000,000 lines of the active register among 1,600,000 lines of
// four registers. Times "Применить" to the first screen of rows and to the last line read, a name-filter
// keystroke, a column sort, and the memory the program then uses; also the reads of narrower filters.
// The database is written once (about a minute); `--keep DIR` keeps it for the next run; `--demo DIR` instead
// fills a working folder with two weeks of a small shop's sales to look at. The measuring runs in a
// process of its own, so that its memory figures are the program's and not the writer's.
#include "SalesBenchData.h"

#include "db/DictionaryStore.h"

#include "app/Application.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/SalesRows.h"
#include "app/SalesTab.h"
#include "app/SalesTableModel.h"
#include "reports/SalesFilterInput.h"
#include "reports/SalesLoader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Runs as two processes by default: the first makes sure a seeded database exists, then starts the
// same executable with --measure and passes on its exit code. The measuring process builds the
// real Application on that folder, finds the sales tab's widgets by object name and drives them
// with clicks and key events, timing from the input to the repainted grid. While rows are being
// read, waitFor turns the event loop until a condition holds. The loader is timed on its own at
// the end, and missed targets are printed without changing the exit status.
constexpr int kLines = 1'000'000;
const QString kZn = QStringLiteral("КФ00000001");

void report(const char* what, double ms, double target) {
    std::printf("%-46s %9.1f ms   (target < %.0f ms)%s\n", what, ms, target, ms < target ? "" : "   NOT MET");
}

qint64 statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // Keys are passed with their colon, and the number after it is in kB: "VmRSS:  204800
            // kB" gives 204800. Without such a line the result is -1.
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// Sleeps until the window thread has work, as the program's event loop does (a busy wait would take the core
// the reading thread needs).
bool waitFor(const std::function<bool()>& done, int timeoutMs = 600'000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    // WaitForMoreEvents sleeps until an event comes, so this timer supplies one every 50 ms;
    // without it a quiet program would not look at the condition or the time-out again.
    wake.start(50);
    while (!done()) {
        if (t.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int seed(const QString& folder) {
    // Local to this function, so it is gone before main starts the process that opens the same
    // folder.
    Database db(DatabaseConfig::fromWorkingFolder(folder));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the database in %s\n", qPrintable(folder));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const QDateTime yearAgo(QDate::currentDate().addDays(-365), QTime(8, 0));
    // The big register first: it is the active one when the program starts.
    const SalesBenchData::Register registers[] = {
        {kZn, kLines, 10'000, yearAgo, 31, true},
        {QStringLiteral("КФ00000002"), 200'000, 2'000, yearAgo, 157, true},
        {QStringLiteral("КР00000003"), 200'000, 2'000, yearAgo, 157, true},
        {QStringLiteral("КМ00000004"), 200'000, 2'000, yearAgo, 157, true},
    };
    for (const auto& r : registers) {
        if (!SalesBenchData::seed(db, r)) {
            return 1;
        }
    }
    std::printf("database written: %.0f s\n", t.elapsed() / 1000.0);
    return 0;
}

// A working folder to try the sales and dictionary tabs in: three registers, two weeks of a small shop's sales,
// a few abbreviations with their classification codes.
int demo(const QString& folder) {
    Database db(DatabaseConfig::fromWorkingFolder(folder));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the database in %s\n", qPrintable(folder));
        return 1;
    }
    const QDateTime start(QDate::currentDate().addDays(-14), QTime(8, 0));
    for (const SalesBenchData::Register& r : {SalesBenchData::Register{"КФ00012345", 2'400, 40, start, 503},
                                              SalesBenchData::Register{"КР00012346", 900, 25, start, 1'327},
                                              SalesBenchData::Register{"КМ00012347", 300, 12, start, 3'989}}) {
        if (!SalesBenchData::seed(db, r)) {
            return 1;
        }
    }
    DictionaryStore d(db);
    const struct {
        const char* type;
        double kf;
    } entries[] = {{"Хліб", 1905}, {"Молоко", 401}, {"Кава", 901}, {"Пиво", 2203}, {"Сік", 2009}, {"Вода", 2201}};
    for (const auto& e : entries) {
        d.addType(QString::fromUtf8(e.type));
        d.addCode(e.kf);
        d.addEntry({0, QString::fromUtf8(e.type), QString::fromUtf8(e.type), e.kf});
    }
    // An entry with an empty type, whose code 406 is not among the codes added above.
    d.addEntry({0, {}, QStringLiteral("Сир"), 406});
    // The reverse case: a code that no entry here uses. At ten digits it is beyond 32 bits, yet a
    // double, the type of kf, holds it exactly.
    d.addCode(8517120000);
    std::printf("demo working folder: %s\n", qPrintable(folder));
    return 0;
}

void loaderFigures(Database& db) {
    std::printf("\nreads of the loader alone (worker side, all lines):\n");
    const QDate today = QDate::currentDate();
    // make takes the upper code before the lower one, as "199", "100" shows. The month runs from
    // 60 to 31 days before today, which is 30 days with both ends.
    struct Case {
        const char* what;
        SalesFilter filter;
    } cases[] = {
        {"defaults (a year)",
         SalesFilterInput::make(QDateTime(SalesFilterInput::firstFromDate(), SalesFilterInput::fromTime()),
                                QDateTime(today, SalesFilterInput::toTime()), "все", "", "")},
        {"one month", SalesFilterInput::make(QDateTime(today.addDays(-60), SalesFilterInput::fromTime()),
                                             QDateTime(today.addDays(-31), SalesFilterInput::toTime()), "все", "", "")},
        {"codes 100..199", SalesFilterInput::make({}, {}, "все", "199", "100")},
        {"tax \"1' OR '1'='1\"", SalesFilterInput::make({}, {}, "1' OR '1'='1", "", "")},
    };
    for (const Case& c : cases) {
        QElapsedTimer t;
        t.start();
        // Stays -1 until a chunk arrives; a filter that yields none is printed as 0.0.
        double first = -1;
        int rows = 0;
        const DbStatus st = SalesLoader::run(db, kZn, c.filter, [&](SalesTable::Chunk&& chunk) {
            if (first < 0) {
                first = t.nsecsElapsed() / 1e6;
            }
            rows += int(chunk.rows.size());
            return true;
        });
        std::printf("  %-30s %8d lines  first chunk %7.1f ms  all %8.1f ms%s\n", c.what, rows, std::max(first, 0.0),
                    t.nsecsElapsed() / 1e6, st ? "" : "  FAILED");
    }
}

int measure(const QString& folder) {
    // Read before the Application exists, as the base that the window's memory is compared with.
    const qint64 baseKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    Application program(Application::Options{folder, {}});
    program.start();
    SalesRows* sales = program.dataForm()->sales();
    QTabWidget* pages = program.mainWindow()->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* tab = program.mainWindow()->findChild<SalesTab*>();
    // The grid has to be on the visible page for the repaints and header clicks below to do real
    // work.
    pages->setCurrentWidget(tab);
    auto* grid = tab->findChild<QTableView*>(QStringLiteral("dbgrd3"));
    auto* apply = tab->findChild<QPushButton*>(QStringLiteral("Button4"));
    auto* edt5 = tab->findChild<QLineEdit*>(QStringLiteral("edt5"));
    // Lets the start-up query finish, so that its load does not run into the first timed click.
    waitFor([&] { return !sales->isLoading(); });
    std::printf("start-up: window and the standing query's %d lines read: %.0f ms\n\n", sales->model()->rowCount(),
                double(t.elapsed()));

    // "Применить" with the defaults: the year since 01-01-2020 up to today.
    t.restart();
    apply->click();
    waitFor([&] { return sales->model()->rowCount() >= 25; });
    // Pending events are handled first, then repaint draws at once instead of queueing, so the
    // figure covers rows already drawn.
    QCoreApplication::processEvents();
    grid->viewport()->repaint();
    report("\"Применить\" to the first screen of rows", t.nsecsElapsed() / 1e6, 500);
    // The timer has not been restarted: this figure also runs from the click and contains the
    // previous one.
    waitFor([&] { return !sales->isLoading(); });
    std::printf("%-46s %9.1f ms   (%d lines)\n", "\"Применить\" to the last line read", t.nsecsElapsed() / 1e6,
                sales->model()->rowCount());

    edt5->setFocus();
    double worstKey = 0;
    auto key = [&](const QString& text, Qt::Key code) {
        t.restart();
        // A letter travels as text with an unknown key code, so Cyrillic needs no code of its own;
        // Backspace is the other way round, a code with no text.
        QTest::sendKeyEvent(QTest::Click, edt5, code, text, Qt::NoModifier);
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        worstKey = std::max(worstKey, ms);
        std::printf("  key %-6s -> \"%s\": %6d rows, %7.1f ms\n", qPrintable(text.isEmpty() ? "⌫" : text),
                    qPrintable(edt5->text()), sales->model()->rowCount(), ms);
    };
    for (const QString& ch : {QStringLiteral("м"), QStringLiteral("о"), QStringLiteral("л"), QStringLiteral("о")}) {
        key(ch, Qt::Key_unknown);
    }
    // Four backspaces undo the four letters, widening the rows again step by step, and leave the
    // filter empty so that the sorts below work on the full set.
    for (int i = 0; i < 4; ++i) {
        key(QString(), Qt::Key_Backspace);
    }
    report("name filter keystroke (worst of 8)", worstKey, 200);

    double worstSort = 0;
    QHeaderView* header = grid->horizontalHeader();
    for (const SalesField f : {SalesField::NamePr, SalesField::SumPr, SalesField::DataPr, SalesField::DiPr}) {
        const int column = SalesTableModel::columnOf(f);
        for (int click = 0; click < 2; ++click) {
            t.restart();
            // Worked out in the header viewport's own coordinates, because the click is sent to
            // that viewport; the point lies 5 pixels inside the section's left edge.
            const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            grid->viewport()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            worstSort = std::max(worstSort, ms);
            std::printf("  sort %-8s %-4s %7.1f ms\n", qPrintable(SalesFields::name(f)), click ? "desc" : "asc", ms);
        }
    }
    report("column sort (worst of 8)", worstSort, 300);

    // A re-read with a sort set merges each chunk into the sorted rows.
    t.restart();
    apply->click();
    waitFor([&] { return !sales->isLoading(); });
    std::printf("%-46s %9.1f ms\n", "\"Применить\" with a sort set, to the last line", t.nsecsElapsed() / 1e6);

    // Both figures are taken before loaderFigures, whose own reads could otherwise raise them.
    const qint64 rssKb = statusKb("VmRSS:");
    const qint64 peakKb = statusKb("VmHWM:");
    std::printf("%-46s %9.1f MB   (target < 300 MB)%s\n", "memory in use (resident)", rssKb / 1024.0,
                rssKb < 300 * 1024 ? "" : "   NOT MET");
    std::printf("%-46s %9.1f MB   (before the window: %.1f MB)\n", "memory at its peak", peakKb / 1024.0,
                baseKb / 1024.0);

    loaderFigures(*program.dataForm()->database());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform when constructed. A platform set
    // by the caller is kept, so the window can be watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Line buffering lets this process's lines reach a pipe or file before those of the child,
    // which writes to the same output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = QCoreApplication::arguments();
    const int m = int(args.indexOf(QStringLiteral("--measure")));
    // indexOf gives -1 for a missing switch and index 0 is the program itself, hence the test
    // above 0. A switch with no folder after it is ignored.
    if (m > 0 && m + 1 < args.size()) {
        return measure(args[m + 1]);
    }
    const int d = int(args.indexOf(QStringLiteral("--demo")));
    if (d > 0 && d + 1 < args.size()) {
        return demo(args[d + 1]);
    }
    const int k = int(args.indexOf(QStringLiteral("--keep")));
    // Lives until main returns, after the child has finished, so a database that is not kept
    // outlasts the measuring.
    QTemporaryDir temp;
    const QString folder = k > 0 && k + 1 < args.size() ? args[k + 1] : temp.path();
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("bazes/bazess.db"))) && seed(folder) != 0) {
        return 1;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), folder});
    // -1 removes the limit; the default of 30 seconds could run out during the measuring.
    child.waitForFinished(-1);
    return child.exitCode();
}
