/*
 * Checks the copy and export commands that GridCopyExport adds to a table view. A small grid with
 * a hidden column, a tab inside a cell and a code with a leading zero serves most tests, and one
 * more starts the whole program to see that its data grids have the commands. Copies are read from
 * the clipboard and exports from the written files. Handlers stand in for the file dialog and
 * message boxes, so a test must set them before it triggers the export.
 */
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/FileDialog.h"
#include "app/GridCopyExport.h"
#include "articles/XlsxReader.h"
#include "common/Win1251.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A grid of three columns (a code kept as text, a name, an amount kept as a number) and a hidden one.
class GridCopyExportTest : public testing::Test {
protected:
    // Builds the grid before attaching the commands. Row 0 holds the awkward values: a code with a
    // leading zero as text, and a name with a tab in it, which is also the character that
    // separates copied cells.
    GridCopyExportTest() {
        model.setHorizontalHeaderLabels({"Код", "Наименование", "сумма", "скрытый"});
        const QList<QVariantList> rows = {
            {QStringLiteral("0401"), QStringLiteral("Сир\tтвердий"), 12.5, 1},
            {QStringLiteral("0402"), QStringLiteral("Молоко"), 30.0, 2},
            {QStringLiteral("1001"), QStringLiteral("Хліб"), 4.75, 3},
        };
        for (const QVariantList& row : rows) {
            QList<QStandardItem*> items;
            for (const QVariant& v : row) {
                auto* item = new QStandardItem;
                // The QVariant is stored as it is, so the amount stays a number. Made from text,
                // the item would lose the difference between a code and an amount that the export
                // has to keep.
                item->setData(v, Qt::DisplayRole);
                items << item;
            }
            model.appendRow(items);
        }
        view.setModel(&model);
        view.setColumnHidden(3, true);
        piece = GridCopyExport::attach(&view, QStringLiteral("Таблица"));
    }
    // The handlers set in the tests capture local variables by reference. Left in place, they
    // would outlive them and be called by a later test.
    ~GridCopyExportTest() override {
        FileDialog::setHandler({});
        MessageBox::setHandler({});
    }
    void select(int row, int column) {
        view.selectionModel()->select(model.index(row, column), QItemSelectionModel::Select);
    }

    // Declared before the view, so it is destroyed after it and the view never points to a model
    // that is gone.
    QStandardItemModel model;
    QTableView view;
    GridCopyExport* piece = nullptr;
};

TEST_F(GridCopyExportTest, CtrlCPutsTheSelectedCellsOnTheClipboardTabSeparated) {
    struct Case {
        const char* what;
        QList<std::pair<int, int>> cells;
        // Cells outside the selection but inside its rectangle count as empty: with (0,0), (0,2)
        // and (1,0) chosen, the second line is "0402", a tab and nothing. Column 1 has no selected
        // cell and gives no field at all.
        QString want;
    } cases[] = {
        {"one cell", {{1, 1}}, "Молоко\n"},
        {"a whole row, the hidden column left out", {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, "1001\tХліб\t4.75\n"},
        {"two rows, a hole in the rectangle stays empty", {{0, 0}, {0, 2}, {1, 0}}, "0401\t12.5\n0402\t\n"},
        {"a tab inside a cell becomes a blank", {{0, 1}}, "Сир твердий\n"},
    };
    view.show();
    // The key press needs a window that is on screen and a view with the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const Case& c : cases) {
        view.clearSelection();
        for (const auto& [r, col] : c.cells) {
            select(r, col);
        }
        // Emptied before each case, so a copy that does nothing can't pass on the text of the case
        // before.
        QApplication::clipboard()->clear();
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.want) << c.what;
    }
}

TEST_F(GridCopyExportTest, ThePopUpMenuOffersCopyAndExport) {
    // of() finds the object that attach() made for a view, so callers needn't keep the pointer.
    ASSERT_EQ(GridCopyExport::of(&view), piece);
    QStringList items;
    for (QAction* a : piece->menu()->actions()) {
        items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"Копировать", "Экспорт…"}));
    // With this policy Qt emits a signal for a right click and shows no menu by itself, so the
    // piece opens its own.
    EXPECT_EQ(view.contextMenuPolicy(), Qt::CustomContextMenu);

    // A grid with a menu of its own keeps its commands and gets the two after them.
    QTableView other;
    QMenu own;
    own.addAction(QStringLiteral("Удалить"));
    // The menu passed in is extended and not copied: menu() returns the same object, and the
    // caller's own command stays first.
    GridCopyExport* added = GridCopyExport::attach(&other, QStringLiteral("x"), &own);
    EXPECT_EQ(added->menu(), &own);
    items.clear();
    for (QAction* a : own.actions()) {
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(items, (QStringList{"Удалить", "-", "Копировать", "Экспорт…"}));
}

// Exports once per file name. The ending picks the format, and a name without one gets ".csv", so
// "plain" is written as "plain.csv".
TEST_F(GridCopyExportTest, ExportWritesEveryShownRowAndColumnAsShown) {
    QTemporaryDir dir;
    QList<QString> boxes;
    MessageBox::setHandler([&](const QString&, const QString& t, MessageBox::Icon) { boxes << t; });
    struct Case {
        QString chosen;
        QString written;
    } cases[] = {{"t.csv", "t.csv"}, {"t.xlsx", "t.xlsx"}, {"plain", "plain.csv"}};
    for (const Case& c : cases) {
        FileDialog::Request asked;
        // Records the request and answers with the chosen name at once, so no dialog opens. It is
        // set anew in each pass because it refers to that pass's variables.
        FileDialog::setHandler([&](const FileDialog::Request& r) {
            asked = r;
            return dir.filePath(c.chosen);
        });
        boxes.clear();
        piece->exportAction()->trigger();
        EXPECT_EQ(asked.fileName, "Таблица.xlsx");
        const QString path = dir.filePath(c.written);
        // The message counts data rows only, three here, and names the path really written, with
        // the added ending where there was none.
        ASSERT_EQ(boxes, QList<QString>{"Строк: 3, файл " + QDir::toNativeSeparators(path)});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (c.written.endsWith(".csv")) {
            // The hidden column is missing, 30.0 is written as 30, and the tab inside the name has
            // become a blank, as in a copy.
            EXPECT_EQ(Win1251::decode(bytes), "Код;Наименование;сумма\r\n0401;Сир твердий;12.5\r\n0402;Молоко;30\r\n"
                                              "1001;Хліб;4.75\r\n");
        } else {
            QString error;
            const auto table = XlsxReader::read(bytes, &error);
            ASSERT_TRUE(table) << error.toStdString();
            EXPECT_EQ(table->rows[0], (QStringList{"Код", "Наименование", "сумма"}));
            EXPECT_EQ(table->rows[1], (QStringList{"0401", "Сир твердий", "12.5"})) << "the code keeps its zero";
            // Three data rows and the header row, which the reader counts like the others.
            EXPECT_EQ(table->rowCount, 4);
        }
    }
    // Cancelled: nothing written, nothing said.
    FileDialog::setHandler([](const FileDialog::Request&) { return QString(); });
    boxes.clear();
    piece->exportAction()->trigger();
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(GridCopyExportWindowTest, EveryDataGridHasCopyAndExport) {
    AppFixture f;
    f.start();
    Form1* w = f.app->mainWindow();
    // Grids are found by object name, so a renamed one fails here and must be renamed in this list
    // too.
    for (const char* name : {"DBGrid1", "DBGrid2", "DBGrid3", "dbgrd3", "DBGrid5", "DBGrid6"}) {
        auto* grid = Parts::find<QTableView>(w, name);
        ASSERT_NE(grid, nullptr);
        GridCopyExport* piece = GridCopyExport::of(grid);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_TRUE(piece->menu()->actions().contains(piece->copyAction())) << name;
        EXPECT_TRUE(piece->menu()->actions().contains(piece->exportAction())) << name;
    }
    // The receipts' and the dictionary's own commands stay first.
    EXPECT_EQ(GridCopyExport::of(Parts::find<QTableView>(w, "DBGrid2"))->menu()->actions().at(1)->text(), "Удалить");
    EXPECT_EQ(GridCopyExport::of(Parts::find<QTableView>(w, "DBGrid5"))->menu()->actions().at(0)->text(), "Удалить");
    EXPECT_TRUE(f.boxes.isEmpty());
}

} // namespace
