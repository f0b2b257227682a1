/*
 * Exercises ArticleTab as a lone window, without the main form, through synthetic mouse and key
 * events. Each test puts text into cells by typing or through the model, then reads the result
 * back from the sheet, the grid's current and edited cells, and the recorded message boxes. Cells
 * are written column first, then row, and row 0 holds the titles, so articles start at row 1. Key
 * events go to whichever widget has the focus, so a test has to click a cell or focus the grid
 * before it types.
 */
#include "app/ArticleTab.h"
#include "app/ArticleGridView.h"
#include "app/ArticleTableModel.h"
#include "app/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using ArticleGrid::Cell;

namespace {

class ArticleTabGui : public ::testing::Test {
protected:
    void SetUp() override {
        // Caption and text are joined into one string, so a single comparison checks both, as in
        // "Ravik: ...".
        MessageBox::setHandler([this](const QString& caption, const QString& text, MessageBox::Icon) {
            boxes << caption + QStringLiteral(": ") + text;
        });
        tab.resize(1040, 520);
        tab.show();
        // Clicks and focus need a window that is really on screen; if it never appears, the test
        // ends here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    ArticleGridView* grid() { return tab.grid(); }
    const ArticleSheet& sheet() { return tab.model()->sheet(); }
    // Looked up anew for each event, because the focus moves between the grid, a cell editor and
    // the code picker.
    QWidget* focus() { return QApplication::focusWidget(); }

    void clickCell(Cell cell, Qt::MouseButton button = Qt::LeftButton) {
        // cellRect gives viewport coordinates, so a cell such as row 9999 must be scrolled into
        // view before its centre can be clicked.
        grid()->scrollTo(tab.model()->cellIndex(cell.column, cell.row));
        QTest::mouseClick(grid()->viewport(), button, Qt::NoModifier, grid()->cellRect(cell).center());
    }
    // Cyrillic has to go one key event at a time.
    void type(const QString& text) {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(focus(), k, modifiers); }
    // The handler captures this fixture and is static, so it must not stay installed after the
    // test.
    void TearDown() override { MessageBox::setHandler({}); }

    ArticleTab tab;
    QStringList boxes;
};

} // namespace

TEST_F(ArticleTabGui, PanelAndGridStartAsDesigned) {
    EXPECT_EQ(tab.counterLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(tab.ukzButton()->text(), QStringLiteral("УКЗ ВЭД"));
    EXPECT_EQ(tab.fromEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab.toEdit()->text(), QStringLiteral("100000"));
    // With no register connected, none of the four operations can be started or stopped.
    for (QPushButton* b : {tab.readButton(), tab.writeButton(), tab.stopButton(), tab.deleteButton()}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    EXPECT_EQ(tab.legendLabel()->text(),
              QStringLiteral("Налог  А -1, Б -2, В -3                Ед.изм.  ШТ.-0,  КГ.-1, М.-2 , Л.-3, Г-4"));
    EXPECT_EQ(tab.model()->rowCount(), 9999); // row 0 is the header
    EXPECT_EQ(tab.model()->columnCount(), 15);
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(2), 300);
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(0), 68);
    EXPECT_EQ(grid()->rowHeight(0), 21);
    EXPECT_EQ(tab.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("УкТ ВэД"));
    EXPECT_FALSE(tab.editingMode());
    EXPECT_FALSE(tab.codePicker()->isVisible());

    // Going down to 13 columns removes columns 13 and 14; bringing them back must restore the
    // designed width and not leave the header's default.
    tab.model()->setColumnCount(13);
    tab.model()->setColumnCount(15);
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(14), 50); // widths come back with their columns
}

TEST_F(ArticleTabGui, TypedCharactersFollowTheColumnRules) {
    struct Case {
        int column;
        QString typed;
        QString expected;
    };
    // Columns 3 and 7 turn a comma into a dot, so "12,50" becomes "12.50". Column 0 drops the
    // letter but keeps the minus, column 4 drops the dot so "1.5" becomes "15", and column 2 drops
    // semicolons, colons and square brackets but keeps commas and spaces.
    const std::vector<Case> cases = {
        {3, "12,50", "12.50"}, {3, "19.99", "19.99"}, {7, "0,5", "0.5"},           {0, "К1-", "1-"},
        {4, "1.5", "15"},      {2, "a;b:[c]", "abc"}, {2, "Хлеб 1,5", "Хлеб 1,5"},
    };
    // Each case gets its own row, 5 to 11, so no case meets text left by another.
    int row = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        clickCell({c.column, row});
        ASSERT_TRUE(tab.editingMode());
        type(c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(sheet().text(c.column, row), c.expected);
        ++row;
    }
}

TEST_F(ArticleTabGui, EnterAfterAnEditMarksAndMovesAgainDoesNothing) {
    clickCell({3, 5});
    type("7");
    // The edit waits on this cell until a key confirms it; only then is the change mark set.
    EXPECT_EQ(grid()->editedCell(), (Cell{3, 5}));
    key(Qt::Key_Return);
    EXPECT_EQ(sheet().text(3, 5), QStringLiteral("7"));
    EXPECT_TRUE(sheet().changeMark(3, 5));
    EXPECT_EQ(grid()->currentCell(), (Cell{4, 5}));
    // Column and row of -1 stand for no waiting edit.
    EXPECT_EQ(grid()->editedCell(), (Cell{-1, -1}));
    // With no edit waiting, Enter has nothing to confirm, so the cursor stays where it is.
    key(Qt::Key_Return);
    EXPECT_EQ(grid()->currentCell(), (Cell{4, 5}));

    // Tab marks the waiting edit without moving.
    clickCell({5, 6});
    type("3");
    key(Qt::Key_Tab);
    EXPECT_TRUE(sheet().changeMark(5, 6));
    // This cell was only passed through after the first Enter and never edited, so it gets no
    // mark.
    EXPECT_FALSE(sheet().changeMark(4, 5));

    // The light-yellow mark is painted.
    const QImage shot = grid()->viewport()->grab().toImage();
    const QRect r = grid()->cellRect({3, 5});
    // The pixel is taken near the right edge at mid height, to hit the cell's background and not
    // its text.
    EXPECT_EQ(QColor(shot.pixel(r.right() - 6, r.center().y())), QColor(0xFF, 0xFF, 0x4A));
}

TEST_F(ArticleTabGui, EnterInTheLastCellGoesToRowOneColumnOne) {
    // Column 14 and row 9999 are the last of each, so there is no cell to the right and no row
    // below.
    clickCell({14, 9999});
    type("1");
    key(Qt::Key_Return);
    EXPECT_TRUE(sheet().changeMark(14, 9999));
    // The cursor wraps to column 1, not to the code column 0.
    EXPECT_EQ(grid()->currentCell(), (Cell{1, 1}));
}

TEST_F(ArticleTabGui, EscAndClicksOutsideEndEditing) {
    clickCell({3, 2});
    ASSERT_TRUE(tab.editingMode());
    type("4");
    // Escape leaves editing mode but does not roll the text back.
    key(Qt::Key_Escape);
    EXPECT_FALSE(tab.editingMode());
    EXPECT_EQ(sheet().text(3, 2), QStringLiteral("4")); // what was typed stays
    type("5");                                          // editing is off: nothing opens
    EXPECT_EQ(sheet().text(3, 2), QStringLiteral("4"));

    clickCell({3, 3});
    ASSERT_TRUE(tab.editingMode());
    QTest::mouseClick(tab.panel(), Qt::LeftButton, Qt::NoModifier, QPoint(tab.panel()->width() - 300, 5));
    EXPECT_FALSE(tab.editingMode());
}

TEST_F(ArticleTabGui, CtrlShortcutsCopyPasteAndClearOnlyWithCtrlAlone) {
    tab.model()->setText(0, 1, QStringLiteral("a"));
    tab.model()->setText(1, 1, QStringLiteral("b"));
    tab.model()->setText(0, 2, QStringLiteral("c"));
    tab.model()->setText(1, 2, QStringLiteral("d"));
    tab.model()->setChangeMark(0, 1, true);
    grid()->setFocus();
    grid()->selectionModel()->select(QItemSelection(tab.model()->cellIndex(0, 1), tab.model()->cellIndex(1, 2)),
                                     QItemSelectionModel::ClearAndSelect);
    // Moves the current cell out of the selected block without changing the selection, so the copy
    // below must take the block and not the cell under the cursor.
    grid()->selectionModel()->setCurrentIndex(tab.model()->cellIndex(0, 3), QItemSelectionModel::NoUpdate);
    // Emptied first, so that text found after the next shortcut could only come from that
    // shortcut.
    QApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    key(Qt::Key_C, Qt::ControlModifier);
    // Cells are separated by a tab and every row, the last included, ends with a carriage return
    // and line feed.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\nc\td\r\n"));

    // Paste starts at the current cell: the 2 by 2 block fills columns 3 to 4 and rows 7 to 8,
    // which puts "d" at column 4, row 8.
    grid()->setCurrentCell({3, 7});
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sheet().text(3, 7), QStringLiteral("a"));
    EXPECT_EQ(sheet().text(4, 8), QStringLiteral("d"));

    // Alt held together with Ctrl must not clear anything, nor even ask.
    key(Qt::Key_X, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(sheet().text(3, 7), QStringLiteral("a"));
    EXPECT_TRUE(boxes.isEmpty());
    // Clearing asks first; No (the default) keeps everything.
    MessageBox::setNextAnswer(false);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(boxes, QStringList{"Ravik: Очистить всю таблицу артикулов?"});
    EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
    EXPECT_EQ(sheet().text(3, 7), QStringLiteral("a"));
    EXPECT_TRUE(sheet().changeMark(0, 1));
    // The No given before held for one question only; this one is answered yes and the grid is
    // cleared.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(sheet().text(3, 7).isEmpty());
    EXPECT_TRUE(sheet().text(0, 1).isEmpty());
    // Clearing takes the change marks along with the texts, while the title row survives.
    EXPECT_FALSE(sheet().changeMark(0, 1));
    EXPECT_EQ(sheet().text(0, 0), QStringLiteral("Код"));
    EXPECT_EQ(tab.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Название"));
    // An empty grid is cleared without a question.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(ArticleTabGui, RightButtonOpensThePopupMenuAndKeepsTheSelection) {
    grid()->selectionModel()->select(QItemSelection(tab.model()->cellIndex(0, 1), tab.model()->cellIndex(2, 3)),
                                     QItemSelectionModel::ClearAndSelect);
    // The click lands at column 5, row 6, outside the selected block, where an ordinary click
    // would move the selection.
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, Qt::NoModifier, grid()->cellRect({5, 6}).center());
    QMenu* menu = tab.popupMenu();
    EXPECT_TRUE(menu->isVisible());
    QStringList captions;
    for (QAction* a : menu->actions()) {
        captions << a->text();
    }
    EXPECT_EQ(captions, (QStringList{"Копировать (Ctrl+C)", "Вставить (Ctrl+V)", "Очистить всё (Ctrl+X)"}));
    // The block reads left, top, right, bottom: columns 0 to 2 and rows 1 to 3, just as selected.
    EXPECT_EQ(grid()->selectedBlock(), (ArticleGrid::Block{0, 1, 2, 3}));
    // An open popup keeps taking the input, so it is closed before the test ends.
    menu->hide();
}

TEST_F(ArticleTabGui, CodePickerStandsOverColumnOneOfArticleRowsOnly) {
    tab.setCodeChoices({"1905", "0405"});
    // Clicks the title of column 1, ten pixels in from its left edge; this must not bring up the
    // picker.
    QTest::mouseClick(grid()->horizontalHeader(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid()->columnViewportPosition(1) + 10, 10));
    grid()->setCurrentCell({1, 0}); // the title row cannot be selected
    EXPECT_FALSE(tab.codePicker()->isVisible());

    tab.model()->setText(1, 3, QStringLiteral("0405"));
    clickCell({1, 3});
    QComboBox* picker = tab.codePicker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->geometry(), grid()->cellRect({1, 3}));
    EXPECT_TRUE(picker->hasFocus() || picker->isAncestorOf(focus()));
    EXPECT_EQ(picker->currentText(), QStringLiteral("0405")); // entering shows the cell's own code
    EXPECT_EQ(sheet().text(1, 3), QStringLiteral("0405"));

    picker->setCurrentIndex(1);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the signal
    // is emitted by hand. Index 1 is 1905 although that code was passed first, so positions in the
    // picker differ from those in the list given to setCodeChoices.
    emit picker->activated(1);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(sheet().text(1, 3), QStringLiteral("1905"));
    // A choice moves the cursor one column to the right, ready for the name.
    EXPECT_EQ(grid()->currentCell(), (Cell{2, 3}));

    // A typed code that matches no entry is kept as typed when the picker is left.
    clickCell({1, 4});
    ASSERT_TRUE(picker->isVisible());
    // Selecting all makes the typed code replace the text in the picker instead of adding to it.
    picker->lineEdit()->selectAll();
    type("12345");
    clickCell({3, 4});
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(sheet().text(1, 4), QStringLiteral("12345"));
    EXPECT_EQ(grid()->currentCell(), (Cell{3, 4}));
    // Leaving the picker stores the code without setting a change mark, unlike Enter after an edit
    // in the grid.
    EXPECT_FALSE(sheet().changeMark(1, 4));
}

TEST_F(ArticleTabGui, UkzButtonAsksFirstThenFillsTheNamedArticlesOnly) {
    // Ten articles with the codes read from the register; the dictionary names one of them.
    for (int r = 1; r <= 10; ++r) {
        tab.model()->setText(0, r, QString::number(r));
        // Every article starts with the same code, so any row the command touches stands out.
        tab.model()->setText(1, r, QStringLiteral("0401201100"));
        tab.model()->setText(2, r, r == 3 ? QStringLiteral("Хлеб белый") : QStringLiteral("Сок"));
    }
    // "Хлеб" occurs in "Хлеб белый" of row 3 and in no other name, hence the 1 in the question.
    tab.setDictionaryProvider([] { return std::vector<ArticleGrid::DictionaryRow>{{"Хлеб", "1905"}}; });
    // The refusal comes first, while row 3 still has its old code; after a yes there would be
    // nothing left to tell apart.
    for (const bool yes : {false, true}) {
        boxes.clear();
        MessageBox::setNextAnswer(yes);
        tab.ukzButton()->click();
        EXPECT_EQ(boxes, QStringList{"Ravik: Заполнить коды УКТ ВЭД из таблицы для 1 артикулов?"});
        EXPECT_EQ(sheet().text(1, 3), yes ? QStringLiteral("1905") : QStringLiteral("0401201100"));
        for (int r : {1, 2, 4, 10}) {
            EXPECT_EQ(sheet().text(1, r), QStringLiteral("0401201100")) << "row " << r;
        }
    }
    // A dictionary that names no article: nothing asked, nothing changed.
    boxes.clear();
    tab.setDictionaryProvider([] { return std::vector<ArticleGrid::DictionaryRow>{{"Масло", "0405"}}; });
    tab.ukzButton()->click();
    EXPECT_EQ(boxes, QStringList{"Ravik: Ни в одном наименовании артикула нет сокращений из таблицы УКТ ВЭД: коды УкТ "
                                 "ВэД не изменены."});
    EXPECT_EQ(sheet().text(1, 2), QStringLiteral("0401201100"));
}

// With no abbreviation to look for, the command would only empty every classification code.
TEST_F(ArticleTabGui, UkzButtonWithAnEmptyDictionaryChangesNothingAndSaysSo) {
    tab.model()->setText(0, 1, QStringLiteral("1"));
    tab.model()->setText(1, 1, QStringLiteral("1905"));
    for (const std::vector<ArticleGrid::DictionaryRow>& dictionary :
         {std::vector<ArticleGrid::DictionaryRow>{}, std::vector<ArticleGrid::DictionaryRow>{{"", "2202"}}}) {
        boxes.clear();
        // The list is captured by copy because the tab keeps the provider after the loop and its
        // temporary lists are gone.
        tab.setDictionaryProvider([dictionary] { return dictionary; });
        tab.ukzButton()->click();
        // The existing code is checked along with the message, since a run that found no match
        // could otherwise wipe it.
        EXPECT_EQ(sheet().text(1, 1), QStringLiteral("1905"));
        EXPECT_EQ(boxes, QStringList{"Ravik: Таблица УКТ ВЭД пуста: коды УкТ ВэД не изменены."});
    }
}
