/*
 * Runs the dictionary tab inside the whole program and checks both of its grids against the
 * database behind them. The fixture fills the database first and then starts the program, so the
 * grids and pick lists open on known rows. Tests act through navigator buttons, the pop-up menu
 * and cell editors, then read the result back over a separate connection, which tells a posted row
 * from one that only the grid shows. Message boxes are answered in advance with
 * MessageBox::setNextAnswer and collected in the fixture's list of boxes.
 */
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/DictionaryLists.h"
#include "app/DictionaryTab.h"
#include "app/Form2.h"
#include "app/PickListDelegate.h"
#include "app/TableModel.h"
#include "db/DictionaryStore.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class DictionaryTabTest : public testing::Test {
protected:
    // The rows must be stored before f.start(), as the tests expect the tab to open with them. The
    // tab is made the current page at the end, so its grids are on screen for the tests that click
    // and type.
    void SetUp() override {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        DictionaryStore d(db);
        d.addEntry({0, "Хліб", "ХЛ", 1905});
        d.addEntry({0, {}, "МОЛ", 401}); // added on the tab: no name
        d.addEntry({0, "Вода", "ВД", 2201});
        d.addType("ХЛ");
        d.addType("ВД");
        d.addCode(1905);
        // This code has ten digits and is too big for a 32-bit integer. It guards against a grid
        // that would show it rounded or with an exponent.
        d.addCode(8517120000);
        f.start();
        Parts::pages(f.app->mainWindow())->setCurrentWidget(tab());
    }

    DictionaryTab* tab() const { return Parts::dictionaryTab(f.app->mainWindow()); }
    QTableView* grid5() const { return tab()->dictionaryGrid(); }
    QTableView* grid6() const { return tab()->codeGrid(); }
    // The cast is unchecked: it holds only for grids whose model is a TableModel, as it is for
    // both grids of this tab.
    int column(QTableView* grid, const char* field) const {
        return static_cast<TableModel*>(grid->model())->fieldIndex(field);
    }
    // Reads the entries over a new connection, so edits still pending in the grid don't appear.
    // Each one becomes "type=code", and an entry without a code ends at the sign, as in "ЯЙ=". The
    // order is the store's and not that of insertion: ХЛ was added before ВД, yet the deletion
    // test expects ВД first.
    QStringList stored() const {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        QStringList out;
        const auto entries = DictionaryStore(db).entries();
        for (const DictionaryEntry& e : *entries) {
            out << e.type + u'=' + DictionaryStore::codeText(e.kf.has_value() ? QVariant(*e.kf) : QVariant());
        }
        return out;
    }
    // The codes pass through a double, which can't hold a leading zero. For 101 the expected
    // "0101" is therefore the work of codeText.
    QStringList storedCodes() const {
        Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
        QStringList out;
        const auto codes = DictionaryStore(db).codes();
        for (double kf : *codes) {
            out << DictionaryStore::codeText(kf);
        }
        return out;
    }
    // Gives null if the column's delegate is of another kind; callers here use the result without
    // a check.
    PickListDelegate* kfPick() const {
        return qobject_cast<PickListDelegate*>(grid5()->itemDelegateForColumn(column(grid5(), "kf")));
    }
    // The article tab's code list is filled from the same codes, so it shows whether a change on
    // this tab has reached another one.
    QStringList articleCodeBox() const {
        QComboBox* box = Parts::articleTab(f.app->mainWindow())->codePicker();
        QStringList out;
        for (int i = 0; i < box->count(); ++i) {
            out << box->itemText(i);
        }
        return out;
    }
    void press(DbNavigator* n, DbNavigator::Action a) const { n->button(a)->click(); }
    // The cell editor the grid has open.
    QWidget* editor(QTableView* grid) const { return grid->indexWidget(grid->currentIndex()); }
    // Rows are found by their abbreviation because their order isn't that of insertion. Returns -1
    // when no row has it, which makes an invalid index if passed on unchecked.
    int rowOfType(const QString& type) const {
        for (int r = 0; r < grid5()->model()->rowCount(); ++r) {
            if (grid5()->model()->index(r, column(grid5(), "type")).data().toString() == type) {
                return r;
            }
        }
        return -1;
    }

    AppFixture f;
};

// Checks the tab as it opens, with nothing edited: captions, hidden columns, hints, and pick lists
// that hold exactly the types and codes stored by SetUp.
TEST_F(DictionaryTabTest, LaidOutWithTheListsOfTheDatabase) {
    EXPECT_TRUE(grid5()->isColumnHidden(column(grid5(), "name_pr")));
    auto caption = [](QTableView* g, int c) { return g->model()->headerData(c, Qt::Horizontal).toString(); };
    EXPECT_EQ(caption(grid5(), column(grid5(), "name_pr")), "Наименование");
    EXPECT_EQ(caption(grid5(), column(grid5(), "type")), "Сокращение");
    EXPECT_EQ(caption(grid5(), column(grid5(), "kf")), "Код УКТ ВЭД");
    EXPECT_EQ(caption(grid6(), column(grid6(), "kf")), "Код УКТ ВЭД");
    EXPECT_TRUE(grid6()->isColumnHidden(column(grid6(), "id_kf")));
    EXPECT_EQ(grid5()->toolTip(), "нажать ПКМ - Удалить");
    const QString legend = Parts::find<QLabel>(tab(), "DictionaryHint")->text();
    EXPECT_EQ(legend, "Для изменения Справочников\n+   добавить запись\n−   удалить запись\n✔   сохранить изменения");
    // Each line of the legend begins with the caption of a button on the navigator bar, with its tool tip.
    const struct {
        // The same text is sought twice: as the start of a legend line, and as the caption of a
        // button that also has the given tool tip. A button renamed on one side only makes the
        // test fail.
        const char* button;
        const char* tip;
    } legendButtons[] = {{"+", "Добавить запись"}, {"−", "Удалить запись"}, {"✔", "Сохранить изменения"}};
    for (const auto& b : legendButtons) {
        // The leading line break and the three blanks after the caption tie the match to the start
        // of a line, so a "+" elsewhere in the legend wouldn't count.
        EXPECT_TRUE(legend.contains(QStringLiteral("\n") + QString::fromUtf8(b.button) + QStringLiteral("   ")))
            << b.button;
        bool onTheBar = false;
        for (QToolButton* t : tab()->findChildren<QToolButton*>()) {
            onTheBar = onTheBar || (t->text() == QString::fromUtf8(b.button) && t->toolTip() == b.tip);
        }
        EXPECT_TRUE(onTheBar) << b.button;
    }
    QStringList labels;
    for (QLabel* l : tab()->findChildren<QLabel*>()) {
        labels << l->text();
    }
    EXPECT_TRUE(labels.contains("Таблица сокращений групп товаров"));
    EXPECT_TRUE(labels.contains("Таблица кодов УКТ ВЭД"));
    auto* typePick = qobject_cast<PickListDelegate*>(grid5()->itemDelegateForColumn(column(grid5(), "type")));
    ASSERT_NE(typePick, nullptr);
    EXPECT_EQ(typePick->items(), (QStringList{"ХЛ", "ВД"}));
    EXPECT_EQ(kfPick()->items(), (QStringList{"1905", "8517120000"}));
    // Codes show without decimals.
    const QModelIndex big = grid6()->model()->index(1, column(grid6(), "kf"));
    // The text comes from the delegate and not from the model, since it is the delegate that
    // formats the number for display. Row 1 is the second code stored by SetUp.
    EXPECT_EQ(qobject_cast<QStyledItemDelegate*>(grid6()->itemDelegateForIndex(big))->displayText(big.data(), {}),
              "8517120000");
    EXPECT_TRUE(tab()->dictionaryNavigator()->isEnabled());
    EXPECT_TRUE(tab()->codeNavigator()->isEnabled());
}

// Posting writes the code to the database at once, but the two lists that offer codes are read
// again only on the grid's Refresh. The test checks both lists before and after that button.
TEST_F(DictionaryTabTest, APostedCodeReachesBothCodeListsOnlyAfterTheCodeGridsRefresh) {
    DbNavigator* nav = tab()->codeNavigator();
    press(nav, DbNavigator::Action::Insert);
    auto* edit = qobject_cast<QLineEdit*>(editor(grid6()));
    ASSERT_NE(edit, nullptr);
    // The letter is refused by the editor while the digits on either side get in, so five keys
    // leave four characters.
    QTest::keyClicks(edit, "01a01");
    EXPECT_EQ(edit->text(), "0101") << "digits and a point only";
    EXPECT_TRUE(nav->button(DbNavigator::Action::Post)->isEnabled());
    press(nav, DbNavigator::Action::Post);
    EXPECT_EQ(storedCodes(), (QStringList{"1905", "8517120000", "0101"})) << "stored with its leading zero";
    // The database already holds the code at this point; both lists still show what they read
    // earlier.
    EXPECT_FALSE(kfPick()->items().contains("0101"));
    EXPECT_FALSE(articleCodeBox().contains("0101"));

    press(nav, DbNavigator::Action::Refresh);
    EXPECT_EQ(kfPick()->items(), (QStringList{"1905", "8517120000", "0101"}));
    EXPECT_EQ(articleCodeBox(), (QStringList{"", "1905", "8517120000", "0101"})) << "an empty item first";
    EXPECT_TRUE(f.boxes.isEmpty());
}

// Triggers the same menu command twice, answering no and then yes, to show that the answer alone
// decides whether the row goes.
TEST_F(DictionaryTabTest, DeleteRemovesTheSelectedRowAfterAsking) {
    // The row without a name is the one to delete. A deletion that looked its entry up by name
    // could miss it or take others along.
    const int mol = rowOfType("МОЛ");
    ASSERT_GE(mol, 0);
    const QModelIndex cell = grid5()->model()->index(mol, column(grid5(), "type"));
    // A right click on the row selects its cell and opens the pop-up menu there.
    tab()->DBGrid5MouseUp(grid5()->visualRect(cell).center());
    EXPECT_EQ(grid5()->currentIndex(), cell);
    QMenu* popup = tab()->popupMenu();
    EXPECT_TRUE(popup->isVisible());
    QStringList items;
    for (const QAction* a : popup->actions()) {
        items << a->text();
    }
    // The empty text in the middle is the separator, which is an action of the menu too.
    EXPECT_EQ(items, (QStringList{"Удалить", "", "Копировать", "Экспорт…"})) << "the grid's copy and export after it";

    // The answer has to be set before the command, because the question is asked and answered
    // inside trigger().
    MessageBox::setNextAnswer(false);
    popup->actions().first()->trigger();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes.last().text, "Удалить запись?");
    EXPECT_EQ(stored().size(), 3) << "the answer was no";

    MessageBox::setNextAnswer(true);
    // The refused deletion left the current row as it was, so the second trigger aims at the same
    // entry.
    popup->actions().first()->trigger();
    EXPECT_EQ(stored(), (QStringList{"ВД=2201", "ХЛ=1905"})) << "the row without a name went, the others stayed";
    // The abbreviation of the deleted entry is the last thing written to the log.
    EXPECT_TRUE(Parts::richEdit1(f.app->mainWindow())->toPlainText().endsWith("МОЛ"));
    popup->hide();
}

// Follows the edit state of the grid through insert, move, cancel and delete, reading the database
// after each to see what was really posted.
TEST_F(DictionaryTabTest, RowsArePostedWhenTheUserMovesOn) {
    DbNavigator* nav = tab()->dictionaryNavigator();
    press(nav, DbNavigator::Action::Insert);
    auto* box = qobject_cast<QComboBox*>(editor(grid5()));
    ASSERT_NE(box, nullptr) << "the abbreviation has its pick list";
    // Key events sent to the line edit are meant to act as typing, so it takes the focus first.
    box->lineEdit()->setFocus();
    // Two keys, because one wouldn't show whether the second replaces the first or is added to it.
    QTest::keyClicks(box->lineEdit(), "AB");
    EXPECT_EQ(box->currentText(), "AB") << "each key adds to what was typed";
    // Replaces the typed "AB" as a whole, so that only "ЯЙ" may reach the database, and with no
    // code.
    box->setEditText("ЯЙ");
    grid5()->setCurrentIndex(grid5()->model()->index(0, column(grid5(), "type")));
    EXPECT_TRUE(stored().contains("ЯЙ=")) << "moving to another row posts";

    // A row inserted and left empty is no entry.
    press(nav, DbNavigator::Action::Insert);
    // Leaving the empty row drops it without a message. Three rows from SetUp and "ЯЙ" make four,
    // in the database and in the grid.
    grid5()->setCurrentIndex(grid5()->model()->index(0, column(grid5(), "type")));
    EXPECT_EQ(stored().size(), 4);
    EXPECT_EQ(grid5()->model()->rowCount(), 4);

    // Cancel takes an edit back; the navigator's delete asks first.
    grid5()->model()->setData(grid5()->model()->index(rowOfType("ВД"), column(grid5(), "kf")), 7);
    press(nav, DbNavigator::Action::Cancel);
    EXPECT_TRUE(stored().contains("ВД=2201"));
    // The row is looked up again and made current because the navigator deletes the current row.
    grid5()->setCurrentIndex(grid5()->model()->index(rowOfType("ВД"), column(grid5(), "type")));
    // This test sets no answer, so the deletion rests on the one given when setNextAnswer hasn't
    // been called.
    press(nav, DbNavigator::Action::Delete);
    EXPECT_FALSE(stored().contains("ВД=2201"));
    EXPECT_EQ(f.boxes.last().text, "Удалить запись?");
}

// A database the program has just made holds no abbreviations: the "Сокращение" pick list still offers some.
TEST(DictionaryTabNewDatabase, TheAbbreviationPickListIsFilled) {
    // Uses the bare fixture and not DictionaryTabTest, whose SetUp would store types of its own.
    AppFixture f;
    f.start();
    QTableView* grid = Parts::dictionaryTab(f.app->mainWindow())->dictionaryGrid();
    const int type = static_cast<TableModel*>(grid->model())->fieldIndex("type");
    auto* typePick = qobject_cast<PickListDelegate*>(grid->itemDelegateForColumn(type));
    ASSERT_NE(typePick, nullptr);
    // Only a lower bound and one known entry are fixed, so the list of offered abbreviations can
    // grow without a change here.
    EXPECT_GE(typePick->items().size(), 10);
    EXPECT_TRUE(typePick->items().contains("Хліб"));
}

} // namespace
