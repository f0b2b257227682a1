/*
 * Drives the report commands from the main menu to the report window and on to a file or a
 * printout, over four stored sales of one register. The fixture fills the database before the
 * program starts, and start() then waits for the sales to load, so each test calls it first. A
 * test triggers a menu command, waits until the report is prepared, and compares the pages with
 * the grid or checks the window's state. Handlers stand in for the file and print dialogs and are
 * removed after each test.
 */
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/BusyWheel.h"
#include "app/FileDialog.h"
#include "app/Form2.h"
#include "app/Form3.h"
#include "app/PrintDialog.h"
#include "app/SalesRows.h"
#include "app/SalesTableModel.h"
#include "common/Formats.h"
#include "db/JournalStore.h"
#include "reports/ReportTemplates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The report commands of the program on a working folder with a few sales lines of one register.
class ReportWindowTest : public testing::Test {
protected:
    void SetUp() override {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        ASSERT_TRUE(db.open().ok());
        f.addRegister("A", "LAN", "192.168.1.220");
        // Only what differs between the sales is listed. Code, price and sum all come from the
        // same number, so code 30 is one piece at 30.00. Stored order is 30, 10, 20, 15; by day it
        // is 10, 20, 30, 15; by code 10, 15, 20, 30. No two orders agree, so a list shows which
        // one was used.
        struct Sale {
            double code;
            const char* name;
            int day;
        };
        // Stored neither by code nor by name, the days in between.
        const Sale sales[] = {{30, "Молоко", 3}, {10, "Хліб білий", 1}, {20, "Кава", 2}, {15, "Хліб житній", 4}};
        // Each sale gets a receipt of its own, numbered 1 to 4 in stored order.
        qint64 chek = 0;
        for (const Sale& s : sales) {
            JournalDocument d;
            d.receipt.zn = "A";
            d.receipt.diChek = ++chek;
            LineRow l;
            l.diPr = s.code;
            l.codePr = QString::number(s.code);
            l.dataPr = QDateTime(QDate(2024, 5, s.day), QTime(10, 0));
            l.namePr = QString::fromUtf8(s.name);
            l.qtyPr = 1;
            l.pricePr = s.code;
            l.sumPr = s.code;
            l.taxPr = "1";
            l.dep = "1";
            d.lines << l;
            ASSERT_TRUE(JournalStore(db).insertDocument(d).ok());
        }
    }
    // Runs even after a failed ASSERT, when the test's locals that the handlers refer to are
    // already gone.
    void TearDown() override {
        FileDialog::setHandler({});
        PrintDialog::setHandler({});
    }

    // The sales load in the background after start-up; a test that went on at once could find the
    // grid still empty.
    void start() {
        f.start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !sales()->isLoading(); }, 10000));
    }
    Form1* main() const { return f.app->mainWindow(); }
    MainMenu* menu() const { return Parts::mainMenu(main()); }
    SalesRows* sales() const { return f.app->dataForm()->sales(); }
    // The report window is looked up among the top-level widgets, which include hidden ones, so it
    // is found before any report has been shown. ADD_FAILURE is used because ASSERT cannot be used
    // in a function that returns a value.
    static Form3* window() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<Form3*>(w)) {
                return form;
            }
        }
        ADD_FAILURE() << "no report window";
        return nullptr;
    }
    // Returns at once when nothing is being prepared, so it belongs after the command that starts
    // a report.
    static void waitPrepared() {
        ASSERT_TRUE(QTest::qWaitFor([] { return !window()->isPreparing(); }, 20000));
    }
    // A column of the printed detail rows of "по фильтру полный" (its x in the band), page after page.
    static QStringList printed(double x) {
        QStringList out;
        const PreparedReport& r = window()->report();
        for (int p = 0; p < r.pageCount(); ++p) {
            for (const ReportItem& item : r.pageItems(p)) {
                // Item positions include the page's left margin, so it is taken off before
                // comparing: printed(48) picks items that start 48 from the margin. The tolerance
                // absorbs floating-point error, and the band check leaves out headings and totals.
                if (item.band == BandKind::Detail && qAbs(item.rect.x() - r.margins().left() - x) < 0.01) {
                    out << item.text;
                }
            }
        }
        return out;
    }
    // Both positions are tied to the template's layout. If these columns move there, the numbers
    // have to move too, or the lists come back empty.
    static QStringList printedCodes() { return printed(48); }
    static QStringList printedNames() { return printed(62); }
    // Reads the model that the view itself uses, so the rows come in the order the user sees.
    QStringList gridCodes() const {
        auto* m = Parts::find<QTableView>(Parts::salesTab(main()), "dbgrd3")->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            out << m->index(r, SalesTableModel::columnOf(SalesField::DiPr)).data().toString();
        }
        return out;
    }

    AppFixture f;
};

TEST_F(ReportWindowTest, LaidOutAndTemplatesInstalled) {
    start();
    for (const QString& name : ReportTemplates::fileNames()) {
        EXPECT_TRUE(QFile::exists(QDir(f.dir.path()).filePath("Report/" + name))) << name.toStdString();
    }
    Form3* w = window();
    EXPECT_EQ(w->windowTitle(), "Отчёт");
    EXPECT_FALSE(w->isVisible()) << "hidden until a report command";
    QStringList buttons;
    for (const char* name : {"PrintButton", "RtfButton", "PdfButton", "XlsButton"}) {
        buttons << Parts::find<QPushButton>(w, name)->text();
    }
    EXPECT_EQ(buttons, (QStringList{"Печать", "RTF", "PDF", "XLS"}));
    EXPECT_FALSE(Parts::find<BusyWheel>(w, "BusyWheel")->isSpinning());
    EXPECT_TRUE(menu()->reportByFilter->isEnabled());
    EXPECT_TRUE(menu()->reportOrder49->isEnabled());
}

TEST_F(ReportWindowTest, TwoCommandsInQuickSuccessionShowOnlyTheSecond) {
    start();
    menu()->reportByFilter->trigger();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(Parts::find<BusyWheel>(window(), "BusyWheel")->isSpinning());
    // A disabled QAction ignores trigger(), so the second command has to be one that stays usable
    // during preparation, as the one by goods and date does.
    EXPECT_FALSE(menu()->reportOrder49->isEnabled()) << "waits while a report is prepared";
    EXPECT_FALSE(Parts::find<QPushButton>(window(), "PdfButton")->isEnabled());
    menu()->reportByGoodsDate->trigger();
    waitPrepared();
    EXPECT_EQ(window()->report().title(), "Отчёт о продажах по товарам за дату");
    // The first task had no chance to overwrite it afterwards.
    QTest::qWait(200);
    EXPECT_EQ(window()->report().title(), "Отчёт о продажах по товарам за дату");
    EXPECT_FALSE(Parts::find<BusyWheel>(window(), "BusyWheel")->isSpinning());
    EXPECT_TRUE(menu()->reportOrder49->isEnabled());
    EXPECT_TRUE(Parts::find<QPushButton>(window(), "PdfButton")->isEnabled());

    menu()->reportOrder49->trigger();
    waitPrepared();
    EXPECT_EQ(window()->report().title(), "Перечень товаров, реализованных за период");
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(ReportWindowTest, AutoSortSortsTheViewAndTheReport) {
    start();
    // The days run from 1 to 4 May for codes 10, 20, 30 and 15.
    EXPECT_EQ(gridCodes(), (QStringList{"10", "20", "30", "15"})) << "in the order of sale";
    // Checked: the report's field, ascending, in the report and in the grid.
    menu()->reportByFilter->trigger();
    waitPrepared();
    EXPECT_EQ(printedCodes(), (QStringList{"10", "15", "20", "30"}));
    EXPECT_EQ(gridCodes(), (QStringList{"10", "15", "20", "30"}));

    // Cleared: the order the view shows, whatever it is.
    Parts::find<QCheckBox>(Parts::salesTab(main()), "chkAutoSort")->setChecked(false);
    // The second argument asks for descending order: 15 was sold on 4 May, 30 on the 3rd, 20 on
    // the 2nd and 10 on the 1st.
    sales()->sortBy(SalesField::DataPr, true);
    menu()->reportByFilter->trigger();
    waitPrepared();
    EXPECT_EQ(printedCodes(), (QStringList{"15", "30", "20", "10"}));
    EXPECT_EQ(gridCodes(), (QStringList{"15", "30", "20", "10"}));
}

TEST_F(ReportWindowTest, NameFilterLimitsThePrintedRows) {
    start();
    auto* box = Parts::find<QLineEdit>(Parts::salesTab(main()), "edt5");
    // Typed in lower case although the stored names begin with a capital, so the match must ignore
    // case for Cyrillic too.
    for (const QChar c : QStringLiteral("хліб")) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    menu()->reportByFilter->trigger();
    waitPrepared();
    EXPECT_EQ(printedNames(), (QStringList{"Хліб білий", "Хліб житній"}));
}

TEST_F(ReportWindowTest, ExportsProposeTheDateOnceThenANumberAndSayWhereTheFileWent) {
    start();
    QStringList proposed;
    // Accepts whatever is proposed. Each round thus leaves a file behind, and the next proposal
    // has to step past it: the plain date first, then " 2", then " 3".
    FileDialog::setHandler([&](const FileDialog::Request& r) {
        proposed << r.fileName;
        return QDir(r.folder).filePath(r.fileName);
    });
    const QString date = Formats::dateText(QDate::currentDate());
    const QString first = "Отчёт (" + date + ")";
    for (int i = 0; i < 3; ++i) {
        menu()->reportByFilter->trigger();
        waitPrepared();
        // A new spy each round, connected before the click, so that first() is the result of this
        // export and not of an earlier one.
        QSignalSpy done(window(), &Form3::writeFinished);
        Parts::find<QPushButton>(window(), "PdfButton")->click();
        ASSERT_TRUE(done.wait(20000));
        EXPECT_TRUE(done.first().first().value<OpStatus>().ok());
        EXPECT_TRUE(window()->isVisible()) << "stays to say where the file went";
        const QString written = f.dir.filePath(proposed.last());
        EXPECT_EQ(Parts::find<QLabel>(window(), "ReportActivity")->text(),
                  "Сохранено: " + QDir::toNativeSeparators(written));
    }
    EXPECT_EQ(proposed, (QStringList{first + ".pdf", first + " 2.pdf", first + " 3.pdf"}));
    for (const QString& name : proposed) {
        EXPECT_TRUE(QFile::exists(f.dir.filePath(name))) << name.toStdString();
    }
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(ReportWindowTest, PrintGoesThroughTheDialogAndCloses) {
    start();
    menu()->reportByGoodsShort->trigger();
    waitPrepared();
    const QString paper = f.dir.filePath("printed.pdf");
    int asked = 0;
    PrintDialog::setHandler([&](QPrinter& printer) {
        if (++asked == 1) {
            return false; // cancelled: nothing printed, the window stays
        }
        // The printout goes to a PDF file, so the test needs no printer and can look at the
        // result.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(paper);
        return true;
    });
    auto* print = Parts::find<QPushButton>(window(), "PrintButton");
    print->click();
    EXPECT_TRUE(window()->isVisible());
    // Checked right after the click, without waiting: a cancelled dialog must not have started any
    // writing.
    EXPECT_FALSE(window()->isWriting());
    QSignalSpy done(window(), &Form3::writeFinished);
    print->click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(asked, 2);
    // Unlike an export, which leaves the window open to name the file, a printout closes it.
    EXPECT_FALSE(window()->isVisible());
    EXPECT_GT(QFileInfo(paper).size(), 1000);
}

TEST_F(ReportWindowTest, TemplateThatDoesNotReadIsNamedAndStopsTheWheel) {
    start();
    // Written after start(), which installs the templates, so the broken one replaces a good one.
    // That it takes effect shows the template is read when the report is prepared.
    f.writeFile("Report/Rep1.fr3", "<report version=\"1\"><bogus/></report>");
    menu()->reportByFilter->trigger();
    waitPrepared();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes.first().text.contains("Rep1.fr3")) << f.boxes.first().text.toStdString();
    EXPECT_FALSE(Parts::find<BusyWheel>(window(), "BusyWheel")->isSpinning());
    // With no pages there is nothing to print, so the button must stay disabled even though
    // preparation is over.
    EXPECT_EQ(window()->report().pageCount(), 0);
    EXPECT_FALSE(Parts::find<QPushButton>(window(), "PrintButton")->isEnabled());
}

} // namespace
