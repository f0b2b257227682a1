/*
 * Drives the sales tab through its own widgets on a database in a temporary folder, and checks the
 * grid, the totals, the chart, the error page, the exported files and the match with the command
 * line. A test stores its receipts first, then start() opens the program, brings the tab to the
 * front and waits for the first load. After that it sets the filter widgets and calls apply(),
 * which clicks the button and waits again, because a load may still be running when the click
 * returns. Rows are mostly read back as the text of the grid's model, so order, filter and
 * formatting are checked together.
 */
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/FileDialog.h"
#include "app/Form2.h"
#include "app/GridCopyExport.h"
#include "app/SalesChart.h"
#include "app/SalesRows.h"
#include "app/SalesTab.h"
#include "app/SalesTableModel.h"
#include "articles/XlsxReader.h"
#include "cli/CliRun.h"
#include "common/Formats.h"
#include "common/Win1251.h"
#include "db/JournalStore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The sales tab of the program on a working folder with sales lines of two registers.
class SalesTabTest : public testing::Test {
protected:
    // The defaults let a test give only what matters to it: a code and a time make a line of
    // "Хліб" with tax 1 and sum 1.00. The members are filled by position, so their order is part
    // of every data set below.
    struct Sale {
        double code;
        QDateTime when;
        QString name = QStringLiteral("Хліб");
        QString tax = QStringLiteral("1");
        double sum = 1.0;
    };

    // Writes each sale as a receipt of its own with a single line, which is why the totals below
    // show as many receipts as lines. It can be called again for the same register, as the tests
    // do to add to the typical set.
    void store(const QString& zn, const std::vector<Sale>& sales) {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        ASSERT_TRUE(db.open().ok());
        // The register is added only on its first use; a later call for the same zn adds receipts
        // alone.
        if (!m_registers.contains(zn)) {
            f.addRegister(zn, "LAN", "192.168.1.220");
            m_registers << zn;
        }
        for (const Sale& s : sales) {
            JournalDocument d;
            d.receipt.zn = zn;
            // The counter runs on across calls and registers, so no receipt number comes twice
            // within a test.
            d.receipt.diChek = ++m_chek;
            LineRow l;
            l.diPr = s.code;
            l.codePr = QString::number(s.code);
            l.dataPr = s.when;
            l.namePr = s.name;
            // With a quantity of 1 the price and the line sum are the same figure, so one value in
            // Sale serves both.
            l.qtyPr = 1;
            l.pricePr = s.sum;
            l.sumPr = s.sum;
            l.taxPr = s.tax;
            l.dep = "1";
            d.lines << l;
            ASSERT_TRUE(JournalStore(db).insertDocument(d).ok());
        }
    }

    // A typical data set: register A with lines around the pickers' bounds and in between, register B with one.
    void storeTypical() {
        // With the default pickers the bounds are 2020-01-01 00:00:01 and today 23:59:59. Code 2
        // lies one second before the lower bound and code 3 exactly on it; code 100 lies on the
        // upper bound and code 101 one second after. So 3, 50 and 100 remain, and a bound that
        // moves by a second changes the list.
        store("A", {
                       {1, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59))},
                       {2, QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0))},
                       {3, QDateTime(QDate(2020, 1, 1), QTime(0, 0, 1)), "Молоко 2.5%", "0", 2.5},
                       {50, QDateTime(QDate(2024, 6, 1), QTime(12, 0)), "Хліб Київський", "2", 10},
                       {100, QDateTime(today(), QTime(23, 59, 59)), "Кава мелена", "0", 100},
                       {101, QDateTime(today().addDays(1), QTime(0, 0, 0)), "Кава зерно"},
                   });
        store("B", {{7, QDateTime(QDate(2021, 5, 5), QTime(9, 0)), "Вода", "1", 7}});
    }

    static QDate today() { return QDate::currentDate(); }
    // The totals under the grid, its no-break spaces (that keep a figure with its caption) as blanks.
    QString totalsLine() const {
        // The label's text comes back as a copy, so the replacement does not touch what the tab
        // shows.
        return Parts::find<QLabel>(tab(), "SalesTotals")->text().replace(QChar(0x00A0), u' ');
    }

    // Comes after the calls of store(), so that the first load finds the rows.
    void start() {
        f.start();
        Parts::pages(main())->setCurrentWidget(tab());
        waitLoaded();
    }
    Form1* main() const { return f.app->mainWindow(); }
    SalesRows* sales() const { return f.app->dataForm()->sales(); }
    SalesTab* tab() const { return Parts::salesTab(main()); }
    template <typename T> T* part(const char* name) const { return Parts::find<T>(tab(), name); }
    QTableView* grid() const { return part<QTableView>("dbgrd3"); }

    void waitLoaded() const {
        // qWaitFor keeps handling events while it waits, for up to ten seconds, so the load can
        // finish and the widgets can take in its result.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !sales()->isLoading(); }, 10000));
    }
    void apply() const {
        part<QPushButton>("Button4")->click();
        waitLoaded();
    }
    // A column of the grid as it shows it.
    QStringList column(SalesField field) const {
        // Goes through the model set on the grid, so the rows come filtered and sorted as on the
        // screen, and the values as display text such as "2.50", not as numbers.
        QStringList out;
        auto* m = grid()->model();
        const int c = SalesTableModel::columnOf(field);
        for (int r = 0; r < m->rowCount(); ++r) {
            out << m->index(r, c).data().toString();
        }
        return out;
    }
    // The codes differ within the data sets, so this list tells both which rows are shown and in
    // what order.
    QStringList codes() const { return column(SalesField::DiPr); }
    static void type(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            // The character travels as the text of the event, without a key code. QTest::keyClicks
            // works with Latin-1 characters and cannot send Cyrillic letters.
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void clickTitle(SalesField field) const {
        QHeaderView* h = grid()->horizontalHeader();
        const int c = SalesTableModel::columnOf(field);
        // The click goes to the header's viewport, so the point is in viewport coordinates: four
        // pixels into the section and halfway down the header.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(h->sectionViewportPosition(c) + 4, h->height() / 2));
    }

    AppFixture f;
    // The registers already added to the database, kept so that store() does not add one twice.
    QStringList m_registers;
    qint64 m_chek = 0;
};

TEST_F(SalesTabTest, LaidOutAsTheShopKnowsIt) {
    start();
    EXPECT_EQ(part<QLineEdit>("edt5")->text(), "");
    QStringList captions;
    for (int c = 0; c < grid()->model()->columnCount(); ++c) {
        captions << grid()->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(captions,
              (QStringList{"Дата", "Код", "Наименование", "отдел", "Налог", "цена", "кол-во", "сумма", "zn"}));
    EXPECT_EQ(Parts::find<QLabel>(tab(), "SalesHint")->text(),
              "Для  сортировки данных\nтаблицы по  возрастанию\nили убіванию нажать на \nзаголовок столбца ");
    // The whole list is compared, so a further group box or another order of the boxes fails the
    // test as well.
    QStringList groups;
    for (QGroupBox* g : tab()->findChildren<QGroupBox*>()) {
        groups << g->title();
    }
    EXPECT_EQ(groups, (QStringList{"Фильтр по Дате", "Фильтр по Коду", "Фильтр по Налогу", "Тип чека"}));
    auto* kinds = part<QComboBox>("cbbKinds");
    QStringList kindItems;
    for (int i = 0; i < kinds->count(); ++i) {
        kindItems << kinds->itemText(i);
    }
    EXPECT_EQ(kindItems,
              (QStringList{"продажи и возвраты", "все", "продажи", "возвраты", "служебные", "аннулированные"}));
    EXPECT_EQ(kinds->currentIndex(), 0) << "service and cancelled receipts are left out unless asked for";
    EXPECT_EQ(part<QDateEdit>("dtpFrom")->date(), QDate(2020, 1, 1));
    EXPECT_EQ(part<QDateEdit>("dtpTo")->date(), today()) << "the start day";
    // The pickers hold days only. The lower bound gets the time 00:00:01, so a sale at exactly
    // midnight of the first day falls outside; the upper bound takes its day to the last second.
    EXPECT_EQ(tab()->fromValue(), QDateTime(QDate(2020, 1, 1), QTime(0, 0, 1)));
    EXPECT_EQ(tab()->toValue(), QDateTime(today(), QTime(23, 59, 59)));
    auto* tax = part<QComboBox>("cbbTax");
    QStringList items;
    for (int i = 0; i < tax->count(); ++i) {
        items << tax->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"все", "А", "Б", "В", "Г", "Х", "0"}));
    EXPECT_EQ(tax->currentText(), "все");
    EXPECT_TRUE(tax->isEditable());
    EXPECT_TRUE(part<QCheckBox>("chkAutoSort")->isChecked());
    EXPECT_TRUE(sales()->autoSort());
    // The new state has to reach the rows object at once, without a click on "Применить".
    part<QCheckBox>("chkAutoSort")->setChecked(false);
    EXPECT_FALSE(sales()->autoSort()) << "the report commands read it";
    EXPECT_EQ(part<QPushButton>("Button4")->text(), "Применить");
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(SalesTabTest, ApplyWithTheDefaultsListsFromTheFirstSecondOf2020ToTheEndOfTheStartDay) {
    storeTypical();
    start();
    EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "50", "100", "101"})) << "the standing query has no bounds";
    apply();
    EXPECT_EQ(codes(), (QStringList{"3", "50", "100"}));
    // Applying writes the two bounds to the log pane, one per line. Only the end of the text is
    // compared, as other messages may stand before it.
    EXPECT_TRUE(Parts::richEdit1(main())->toPlainText().endsWith("01-01-20 00:00:01\n" + Formats::dateText(today()) +
                                                                 " 23:59:59"))
        << Parts::richEdit1(main())->toPlainText().toStdString();
    EXPECT_EQ(column(SalesField::DataPr).first(), "01-01-20 00:00:01");
    EXPECT_EQ(column(SalesField::SumPr).first(), "2.50");
    EXPECT_EQ(column(SalesField::QtyPr).first(), "1.000");
    EXPECT_EQ(column(SalesField::Zn).first(), "A");
    // 2.50 + 10.00 + 100.00 gives 112.50. The three lines are different goods, so words stand
    // where the quantity would be; the single line in the register test below shows 1.000 there.
    EXPECT_EQ(totalsLine(), "Строк: 3    Чеков: 3    Количество: разные ед.    Сумма строк: 112.50    "
                            "Скидки/наценки: 0.00    Округления: 0.00    Итого по чекам: 112.50");
    // The chart has one point for each day, and the three rows fall on three different days.
    EXPECT_EQ(Parts::find<SalesChart>(tab(), "SalesChart")->points().size(), 3);
}

TEST_F(SalesTabTest, CodeAndTaxBoxes) {
    storeTypical();
    start();
    // The left value goes into edt4 and the right one into edt3. The date pickers keep their
    // defaults, so codes 1, 2 and 101 stay out in every case, whatever the code boxes say.
    struct Case {
        const char* what;
        QString left, right, tax;
        QStringList want;
    } cases[] = {
        {"one code box alone: no code condition", "", "60", "все", {"3", "50", "100"}},
        {"100 left, 1 right", "100", "1", "все", {"3", "50", "100"}},
        {"1 left, 100 right", "1", "100", "все", {"3", "50", "100"}},
        {"4 to 60", "60", "4", "все", {"50"}},
        {"tax 0", "", "", "0", {"3", "100"}},
        {"group Б is the lines' tax 2", "", "", "Б", {"50"}},
        {"the number typed", "", "", "2", {"50"}},
        {"group А: none", "", "", "А", {}},
        {"tax typed as text", "", "", "1' OR '1'='1", {}},
        {"thirty digits", QString(30, u'9'), "1", "все", {"3", "50", "100"}},
    };
    // A code range needs both boxes and takes them in either order: 60 and 4 mean 4 to 60, which
    // holds 50 but neither 3 nor 100. Group А is empty because the lines of register A with tax 1
    // are codes 1, 2 and 101, all outside the dates. The text with quotes is compared as a plain
    // value and matches no line.
    for (const Case& c : cases) {
        part<QLineEdit>("edt4")->setText(c.left);
        part<QLineEdit>("edt3")->setText(c.right);
        // The box is editable, so setCurrentText also takes text that is not in its list, as if it
        // had been typed.
        part<QComboBox>("cbbTax")->setCurrentText(c.tax);
        apply();
        EXPECT_EQ(codes(), c.want) << c.what;
    }
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(SalesTabTest, CodeBoxesTakeDigitsOnly) {
    start();
    for (const char* name : {"edt4", "edt3"}) {
        auto* box = part<QLineEdit>(name);
        box->setFocus();
        QTest::keyClicks(box, "1a2");
        // The Latin letter above and the Cyrillic one here are both dropped while the digits
        // around them stay, which leaves 123.
        type(box, "б3");
        EXPECT_EQ(box->text(), "123") << name;
        // The digit filter must let editing keys through: Backspace turns 123 into 12.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "12");
    }
}

TEST_F(SalesTabTest, NameFilterWorksOnTheRowsReadAndStaysAcrossApply) {
    storeTypical();
    start();
    apply();
    // Watched only from here on, after the load that apply() made, so any signal counted below
    // would come from typing in the name box.
    QSignalSpy queries(sales(), &SalesRows::loadingChanged);
    auto* name = part<QLineEdit>("edt5");
    name->setFocus();
    // Of the three rows read, only "Хліб Київський" holds this text. Codes 1 and 2 are also "Хліб"
    // but were already left out by the dates.
    type(name, "ліб");
    EXPECT_EQ(codes(), QStringList{"50"}) << "a text in the middle of the name";
    name->clear();
    type(name, "КАВА");
    EXPECT_EQ(codes(), QStringList{"100"}) << "letters in either case";
    name->clear();
    EXPECT_EQ(codes(), (QStringList{"3", "50", "100"}));
    EXPECT_EQ(queries.count(), 0) << "the name box never runs a query";

    // As a wildcard the sign would match all three rows; as a character it is found only in
    // "Молоко 2.5%".
    type(name, "%");
    EXPECT_EQ(codes(), QStringList{"3"}) << "a percent sign is a character";
    // The codes 1 to 50 let rows 3 and 50 through, and the name filter then drops 50. So the text
    // typed earlier also works on newly read rows.
    part<QLineEdit>("edt4")->setText("1");
    part<QLineEdit>("edt3")->setText("50");
    apply();
    EXPECT_EQ(codes(), QStringList{"3"}) << "the name filter stays in force";
    EXPECT_EQ(name->text(), "%");

    // Ten thousand quotes followed by the wildcard and escape characters of SQL are still only a
    // name that no row holds: the list is empty and no message comes.
    name->setText(QString(10'000, u'\'') + "%_\\");
    EXPECT_EQ(codes(), QStringList{});
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(SalesTabTest, ATitleClickedThreeTimesSortsUpDownUp) {
    // The rows are stored in neither code nor date order. Sorted as text, the codes would run 100,
    // 20, 3, which is the descending order by number, so the first click also proves that they
    // compare as numbers.
    store("A", {{20, QDateTime(QDate(2024, 1, 2), QTime(10, 0))},
                {3, QDateTime(QDate(2024, 1, 1), QTime(10, 0))},
                {100, QDateTime(QDate(2024, 1, 3), QTime(10, 0))}});
    start();
    QHeaderView* h = grid()->horizontalHeader();
    const int code = SalesTableModel::columnOf(SalesField::DiPr);
    const QStringList up{"3", "20", "100"}, down{"100", "20", "3"};
    for (const QStringList& want : {up, down, up}) {
        clickTitle(SalesField::DiPr);
        EXPECT_EQ(codes(), want);
        EXPECT_EQ(h->sortIndicatorSection(), code);
        EXPECT_EQ(h->sortIndicatorOrder(), want == up ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // Another column starts ascending again, although the code column was clicked three times. The
    // dates put the rows in the same order as the codes do, so the indicator's section is what
    // shows that the sort has moved.
    clickTitle(SalesField::DataPr);
    EXPECT_EQ(codes(), (QStringList{"3", "20", "100"}));
    EXPECT_EQ(h->sortIndicatorSection(), SalesTableModel::columnOf(SalesField::DataPr));
    // The report commands' sort shows in the grid.
    sales()->sortBy(SalesField::DiPr, true);
    // The second argument, true, asks for descending order; the indicator has to move back to the
    // code column although no title was clicked.
    EXPECT_EQ(codes(), down);
    EXPECT_EQ(h->sortIndicatorSection(), code);
}

TEST_F(SalesTabTest, TheRegisterSelectorRerunsTheFilter) {
    storeTypical();
    // This line has tax 1 too but is older than the lower date bound. If the switch to register B
    // lost the dates, code 1 would appear beside code 7.
    store("B", {{1, QDateTime(QDate(2019, 5, 5), QTime(9, 0)), "Вода"}});
    start();
    part<QComboBox>("cbbTax")->setCurrentText("1");
    apply();
    // In register A the lines with tax 1 are codes 1, 2 and 101, all outside the default dates.
    EXPECT_EQ(codes(), QStringList{});
    QComboBox* selector = Parts::registerSelector(main());
    selector->setCurrentIndex(1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit selector->activated(1);
    waitLoaded();
    EXPECT_EQ(codes(), QStringList{"7"}) << "the same dates and tax for register B";
    EXPECT_EQ(totalsLine(), "Строк: 1    Чеков: 1    Количество: 1.000    Сумма строк: 7.00    "
                            "Скидки/наценки: 0.00    Округления: 0.00    Итого по чекам: 7.00");
}

TEST_F(SalesTabTest, AFailingQueryShowsTheErrorInsteadOfAnEmptyGrid) {
    storeTypical();
    start();
    auto* stack = Parts::find<QStackedWidget>(tab());
    EXPECT_EQ(stack->currentWidget(), grid());
    // The table goes away under the program (a broken or foreign database file) and comes back.
    Database other(DatabaseConfig::fromWorkingFolder(f.dir.path()));
    // The rename goes through a second connection, so the program learns of it only from its next
    // query, and the rows are kept for the way back.
    ASSERT_TRUE(QSqlQuery(other.connection()).exec("ALTER TABLE tb_pr RENAME TO tb_pr_gone"));
    apply();
    auto* error = Parts::find<QLabel>(tab(), "SalesError");
    EXPECT_EQ(stack->currentWidget(), error);
    EXPECT_TRUE(error->text().startsWith("Ошибка Базы данных: ")) << error->text().toStdString();
    EXPECT_TRUE(f.boxes.isEmpty()) << "no message box for each query";
    // The first load had found rows, so the zeros show that a failed query clears the old totals
    // too.
    EXPECT_EQ(totalsLine(), "Строк: 0    Чеков: 0    Количество: 0.000    Сумма строк: 0.00    "
                            "Скидки/наценки: 0.00    Округления: 0.00    Итого по чекам: 0.00");
    ASSERT_TRUE(QSqlQuery(other.connection()).exec("ALTER TABLE tb_pr_gone RENAME TO tb_pr"));
    // The same click brings the grid back once the table is there again; the program needs no
    // restart.
    apply();
    EXPECT_EQ(stack->currentWidget(), grid());
    EXPECT_EQ(codes().size(), 3);
}

// The command line's `sales` gives the rows the tab shows for the same filters.
TEST_F(SalesTabTest, TheCommandLineGivesTheRowsOfTheView) {
    storeTypical();
    // The first name holds a semicolon and double quotes, characters a text output could easily
    // alter. The two dates are a day apart, so the "dates" case, which starts on 2023-02-03, takes
    // code 61 and leaves out code 60.
    store("A", {{60, QDateTime(QDate(2023, 2, 2), QTime(8, 0)), "Хліб; \"Дарницький\"", "2", 4.75},
                {61, QDateTime(QDate(2023, 2, 3), QTime(8, 0)), "Сік 1л", "1", 30}});
    start();
    // Each case gives one filter twice: as values for the widgets and, in args, as options for the
    // command line. The two must be changed together.
    struct Case {
        const char* what;
        QDate from, to;
        QString tax, left, right, name;
        std::optional<SalesField> sort;
        QStringList args;
    } cases[] = {
        {"defaults", QDate(2020, 1, 1), today(), "все", "", "", "", {}, {}},
        {"dates",
         QDate(2023, 2, 3),
         QDate(2024, 6, 1),
         "все",
         "",
         "",
         "",
         {},
         {"--from", "03-02-23", "--to", "01-06-24"}},
        {"tax and codes", QDate(2020, 1, 1), today(), "2", "100", "1", "", {}, {"--tax", "2", "--codes", "100", "1"}},
        {"name and sort",
         QDate(2020, 1, 1),
         today(),
         "все",
         "",
         "",
         "ліб",
         SalesField::SumPr,
         {"--name", "ліб", "--sort", "sum_pr"}},
        {"everything",
         QDate(2019, 1, 1),
         today().addDays(1),
         "все",
         "1",
         "70",
         "",
         SalesField::NamePr,
         {"--from", "01-01-19", "--to", Formats::dateText(today().addDays(1)), "--codes", "1", "70", "--sort",
          "name_pr"}},
    };
    for (const Case& c : cases) {
        // Every filter widget is set in every case, so nothing but the sort carries over from the
        // case before.
        part<QDateEdit>("dtpFrom")->setDate(c.from);
        part<QDateEdit>("dtpTo")->setDate(c.to);
        part<QComboBox>("cbbTax")->setCurrentText(c.tax);
        part<QLineEdit>("edt4")->setText(c.left);
        part<QLineEdit>("edt3")->setText(c.right);
        part<QLineEdit>("edt5")->setText(c.name);
        apply();
        // A sort stays once set, so the cases with one come last, each on a column not clicked before (ascending).
        if (c.sort) {
            clickTitle(*c.sort);
        }
        // Builds each row as the cells in view order joined by tabs, the form in which the command
        // prints it, so the two lists can be compared directly.
        QStringList view;
        const SalesRowSet rows = sales()->rowSet();
        for (int i = 0; i < rows.size(); ++i) {
            QStringList cells;
            for (const auto& col : SalesFields::kViewColumns) {
                cells << rows.text(i, col.field);
            }
            view << cells.join(u'\t');
        }
        // Runs on the same working folder while the window is open, and names register A, the one
        // the tab is showing.
        const CliRun r = runCli(QStringList{"--workdir", f.dir.path(), "sales", "A"} + c.args);
        ASSERT_EQ(r.rc, 0) << c.what << r.err.toStdString();
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // Taking the heading off leaves only the rows for the comparison with the view.
        EXPECT_EQ(lines.takeFirst(), "Дата\tКод\tНаименование\tотдел\tНалог\tцена\tкол-во\tсумма\tzn");
        EXPECT_EQ(lines, view) << c.what;
        // Two empty lists would be equal too, so a case whose filter finds nothing must not pass.
        EXPECT_FALSE(view.isEmpty()) << c.what;
    }
}

TEST_F(SalesTabTest, AReadyPeriodSetsBothPickersAndApplies) {
    storeTypical();
    start();
    auto* period = part<QComboBox>("cbbPeriod");
    QStringList items;
    for (int i = 0; i < period->count(); ++i) {
        items << period->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"Сегодня", "Вчера", "Эта неделя", "Этот месяц", "Прошлый месяц"}));
    EXPECT_EQ(period->currentIndex(), -1);
    // As with the register selector, setting the index alone does not count as a user's choice, so
    // activated follows by hand.
    period->setCurrentIndex(0);
    emit period->activated(0);
    waitLoaded();
    EXPECT_EQ(part<QDateEdit>("dtpFrom")->date(), today());
    EXPECT_EQ(part<QDateEdit>("dtpTo")->date(), today());
    // Code 100, at 23:59:59 today, is the last moment of the period; code 101, a second later, is
    // already tomorrow.
    EXPECT_EQ(codes(), (QStringList{"100"})) << "applied at once";
    EXPECT_EQ(period->currentText(), "Сегодня");
    // The index going back to -1 also means that the box never names a period the pickers no
    // longer show.
    part<QDateEdit>("dtpFrom")->setDate(QDate(2020, 1, 1));
    EXPECT_EQ(period->currentIndex(), -1) << "a date set by hand is no longer the period";
}

TEST_F(SalesTabTest, ExportWritesTheRowsInViewAndTheTotalsLine) {
    storeTypical();
    start();
    apply();
    part<QLineEdit>("edt5")->setText("Ка"); // the name filter leaves the coffee alone
    ASSERT_EQ(codes(), (QStringList{"100"}));
    auto* button = part<QPushButton>("SalesExportButton");
    EXPECT_EQ(button->text(), "Экспорт");
    ASSERT_TRUE(button->isEnabled());
    const QString today = Formats::dateText(QDate::currentDate());
    // The file holds the heading, the rows in view, a blank row and then the totals as pairs of
    // caption and figure. The totals follow the name filter: one line of 100.00, not the 112.50 of
    // the rows read.
    const QStringList want[] = {
        {"Дата", "Код", "Наименование", "отдел", "Налог", "цена", "кол-во", "сумма", "zn"},
        {today + " 23:59:59", "100", "Кава мелена", "1", "0", "100.00", "1.000", "100.00", "A"},
        {},
        {"Строк", "1"},
        {"Чеков", "1"},
        {"Количество", "1.000"},
        {"Сумма строк", "100.00"},
        {"Скидки/наценки", "0.00"},
        {"Округления", "0.00"},
        {"Итого по чекам", "100.00"},
    };
    // The proposed name is the same both times; the extension of the name given back decides which
    // format is written.
    for (const QString name : {"sales.csv", "sales.xlsx"}) {
        FileDialog::Request asked;
        FileDialog::setHandler([&](const FileDialog::Request& r) {
            asked = r;
            return f.dir.filePath(name);
        });
        // Emptied for each file, so that the size check below counts only the message of this
        // export.
        f.boxes.clear();
        button->click();
        // The handler holds references to asked and name, which end with this pass of the loop, so
        // it is removed as soon as the click is done.
        FileDialog::setHandler({});
        EXPECT_EQ(asked.fileName, "Продажи.xlsx");
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_EQ(f.boxes[0].text, "Строк: 1, файл " + QDir::toNativeSeparators(f.dir.filePath(name)));
        std::vector<QStringList> got;
        if (name.endsWith(".csv")) {
            // The text file is in Windows-1251 with CRLF line ends and semicolons. Splitting an
            // empty line would give one empty cell, so the blank row is made an empty list by
            // hand.
            for (const QString& line : Win1251::decode(f.readFile(name)).split("\r\n")) {
                got.push_back(line.isEmpty() ? QStringList() : line.split(u';'));
            }
            got.pop_back(); // after the last CRLF
        } else {
            QString error;
            const auto table = XlsxReader::read(f.readFile(name), &error);
            ASSERT_TRUE(table) << error.toStdString();
            for (int r = 0; r < table->rowCount; ++r) {
                got.push_back(table->rows[size_t(r)]);
            }
        }
        // A fatal check, because the loop below uses the same index for both lists.
        ASSERT_EQ(got.size(), std::size(want)) << name.toStdString();
        for (size_t r = 0; r < got.size(); ++r) {
            for (int c = 0; c < want[r].size(); ++c) {
                bool number = false;
                // Tells figures from captions: "100.00" converts to a number, while "Строк" and
                // the date with its time do not.
                const double wanted = want[r][c].toDouble(&number);
                // The workbook holds numbers as numbers: "100.00" reads back as 100.
                if (name.endsWith(".xlsx") && number && r > 0) {
                    EXPECT_DOUBLE_EQ(got[r].value(c).toDouble(), wanted) << name.toStdString() << r << "," << c;
                } else {
                    EXPECT_EQ(got[r].value(c), want[r][c]) << name.toStdString() << r << "," << c;
                }
            }
        }
    }
}

} // namespace
