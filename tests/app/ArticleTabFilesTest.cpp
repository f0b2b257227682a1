/*
 * Drives saving and opening of article tables through a real Form1, with file dialogs and message
 * boxes replaced by handlers. A test fills the title and some cells, puts the path the dialog
 * shall return in answer, and triggers a menu action or calls the command object directly. It then
 * checks the recorded dialog request, the files on disk, the messages and the grid. Requests and
 * messages pile up during a test, so their indexes count from its start unless an entry is dropped
 * on purpose.
 */
#include "WindowParts.h"
#include "app/ArticleFileCommands.h"
#include "app/ArticleTab.h"
#include "app/ArticleTableModel.h"
#include "app/FileDialog.h"
#include "app/Form1.h"
#include "app/MainMenu.h"
#include "app/MessageBox.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Shown {
    QString caption;
    QString text;
};

class ArticleTabFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<Form1>(dir.path());
        // Redirects the register folders into the temporary directory, so that saving leaves
        // nothing in the user's own documents.
        Parts::articleFiles(form.get())->setDocumentsFolder(dir.filePath("docs"));
        MessageBox::setHandler([this](const QString& caption, const QString& text, MessageBox::Icon) {
            shown.push_back({caption, text});
        });
        // The request is stored before the reply, so a test can compare what the program proposed
        // with the unrelated path that was chosen.
        FileDialog::setHandler([this](const FileDialog::Request& r) {
            requests.push_back(r);
            return answer;
        });
    }
    // Both handlers are static and capture this fixture, so they are removed before its members
    // are destroyed.
    void TearDown() override {
        MessageBox::setHandler({});
        FileDialog::setHandler({});
    }
    ArticleTableModel* model() { return Parts::articleTab(form.get())->model(); }

    // Declared before form, so the folder is deleted only after the form that works in it is gone.
    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    std::vector<Shown> shown;
    std::vector<FileDialog::Request> requests;
    // The path the next dialogs return; it stays in force until changed, and an empty one means
    // the dialog was cancelled.
    QString answer;
};

} // namespace

TEST_F(ArticleTabFiles, SaveProposesTheRegisterFolderAndKeepsAChosenCsvName) {
    Parts::brandLabel(form.get())->setText(QStringLiteral("КВ40001234"));
    model()->setText(0, 1, QStringLiteral("1"));
    // Quotes and a semicolon have a meaning of their own in CSV text, so this name shows whether
    // the round trip keeps them.
    model()->setText(2, 1, QStringLiteral("Сок \"Сад\";"));
    answer = dir.filePath("x.csv");
    // Triggering a disabled QAction does nothing, so the state is asserted first to make a
    // disabled entry fail here and not further down.
    ASSERT_TRUE(Parts::mainMenu(form.get())->saveCsv->isEnabled());
    Parts::mainMenu(form.get())->saveCsv->trigger();

    ASSERT_EQ(requests.size(), 1u);
    const QString folder = dir.filePath("docs/КВ40001234");
    // The register folder is created for the proposal even though the chosen file goes elsewhere.
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(requests[0].mode, FileDialog::Mode::Save);
    // The CSV proposal carries no extension, unlike the workbook one, which ends in .xlsx.
    EXPECT_EQ(requests[0].fileName, folder + "/КВ40001234_" + QDate::currentDate().toString("dd-MM-yy"));
    EXPECT_EQ(requests[0].filters, (QStringList{"*.xlsx", "*.xls", "*.csv", "*.txt"}));
    EXPECT_EQ(requests[0].selectedFilter, QStringLiteral("*.csv"));
    EXPECT_TRUE(QFile::exists(dir.filePath("x.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.csv.csv")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ravik"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Данные записаны"));

    // Read back into a cleared grid.
    Parts::articleTab(form.get())->ClearArticleGrid();
    ASSERT_EQ(shown.size(), 2u) << "clearing a grid with articles asks first; the handler answers yes";
    EXPECT_EQ(shown.back().text, QStringLiteral("Очистить всю таблицу артикулов?"));
    // Drops the question, so the message of the following open lands at index 1 again.
    shown.pop_back();
    ASSERT_TRUE(Parts::mainMenu(form.get())->openCsv->isEnabled());
    Parts::mainMenu(form.get())->openCsv->trigger();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].mode, FileDialog::Mode::Open);
    EXPECT_EQ(requests[1].folder, folder);
    EXPECT_EQ(requests[1].fileName, QStringLiteral("*.csv"));
    EXPECT_EQ(model()->sheet().text(2, 1), QStringLiteral("Сок \"Сад\";"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Ravik"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Данные считаны"));
}

TEST_F(ArticleTabFiles, FailuresShowTheirMessageAndLeaveTheGrid) {
    model()->setText(0, 1, QStringLiteral("1"));
    QFile bad(dir.filePath("bad.csv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The length is passed because the data starts with a zero byte; without it QByteArray would
    // stop there and the file would be empty.
    bad.write(QByteArray("\x00\x01\x02\x03", 4));
    bad.close();

    answer = bad.fileName();
    Parts::articleFiles(form.get())->C1Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Ошибка чтения файла"))) << shown[0].text.toStdString();
    EXPECT_EQ(model()->sheet().text(0, 1), QStringLiteral("1"));
    // Still the size of a fresh sheet: the failed read must neither resize the grid nor touch the
    // cell above.
    EXPECT_EQ(model()->sheet().rowCount(), 10000);

    // The parent folders do not exist, so the file cannot be created.
    answer = dir.filePath("no/such/folder/x");
    Parts::articleFiles(form.get())->C2Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Ошибка записи файла")));

    answer.clear(); // cancelled: nothing happens
    Parts::articleFiles(form.get())->C1Click();
    Parts::articleFiles(form.get())->C2Click();
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ArticleTabFiles, RegisterFolderNamesStayInsideTheDocumentsFolder) {
    struct Case {
        QString title;
        QString folder;
    };
    // Slashes, backslashes and colons become underscores while dots stay, so "../../etc" turns
    // into the single harmless name ".._.._etc". A title of only a space or only two dots gives no
    // usable name and falls back to "PPO PLU".
    const std::vector<Case> cases = {
        {"", "PPO PLU"},
        {" ", "PPO PLU"},
        {"Korvalt", "Korvalt"},
        {"Нет подключения", "Нет подключения"},
        {"../../etc", ".._.._etc"},
        {"..", "PPO PLU"},
        {"a\\b:c", "a_b_c"},
    };
    for (const Case& c : cases) {
        Parts::brandLabel(form.get())->setText(c.title);
        EXPECT_EQ(Parts::articleFiles(form.get())->registerFileFolder(), dir.filePath("docs/") + c.folder)
            << c.title.toStdString();
    }
    Parts::brandLabel(form.get())->setText(QString());
    // No answer was set in this test, so the dialog is cancelled, yet the fallback folder has
    // already been made.
    Parts::articleFiles(form.get())->C2Click();
    EXPECT_TRUE(QDir(dir.filePath("docs/PPO PLU")).exists());
}

TEST_F(ArticleTabFiles, WorkbookSavedAndOpenedSortedThroughTheMenu) {
    Parts::brandLabel(form.get())->setText(QStringLiteral("КВ40001234"));
    // These codes tell a numeric sort from a text sort: by number they come out as 2, 5, 10, by
    // text 10 would stay first.
    const QStringList codes = {"10", "2", "5"};
    for (int r = 0; r < codes.size(); ++r) {
        model()->setText(0, r + 1, codes[r]);
        model()->setText(2, r + 1, QStringLiteral("Товар ") + codes[r]);
    }
    // Attached before the save so that it catches the trace lines of both the save and the open.
    QSignalSpy trace(Parts::articleFiles(form.get()), &ArticleFileCommands::traceLine);
    // Chosen without an extension; the save has to add .xlsx, as the file check below expects.
    answer = dir.filePath("коды");
    ASSERT_TRUE(Parts::mainMenu(form.get())->saveXls->isEnabled());
    Parts::mainMenu(form.get())->saveXls->trigger();

    ASSERT_EQ(requests.size(), 1u);
    const QString folder = dir.filePath("docs/КВ40001234");
    EXPECT_EQ(requests[0].mode, FileDialog::Mode::Save);
    EXPECT_EQ(requests[0].folder, folder);
    EXPECT_EQ(requests[0].fileName, folder + "/КВ40001234_" + QDate::currentDate().toString("dd-MM-yy") + ".xlsx");
    EXPECT_EQ(requests[0].filters, (QStringList{"*.xlsx", "*.xls", "*.csv", "*.txt"}));
    EXPECT_EQ(requests[0].selectedFilter, QStringLiteral("*.xlsx"));
    EXPECT_TRUE(QFile::exists(dir.filePath("коды.xlsx")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ravik"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Данные записаны"));

    Parts::articleTab(form.get())->ClearArticleGrid();
    ASSERT_EQ(shown.size(), 2u) << "clearing a grid with articles asks first; the handler answers yes";
    EXPECT_EQ(shown.back().text, QStringLiteral("Очистить всю таблицу артикулов?"));
    shown.pop_back();
    answer = dir.filePath("коды.xlsx");
    ASSERT_TRUE(Parts::mainMenu(form.get())->openXls->isEnabled());
    Parts::mainMenu(form.get())->openXls->trigger();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].mode, FileDialog::Mode::Open);
    EXPECT_EQ(requests[1].folder, folder);
    EXPECT_EQ(requests[1].fileName, QStringLiteral("*.xls*"));
    EXPECT_EQ(requests[1].selectedFilter, QStringLiteral("*.xlsx"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Ravik"));
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Данные считаны\nЛист «КВ40001234»")); // the sheet the workbook was read from
    const ArticleSheet& sheet = model()->sheet();
    // The sheet now has 15000 rows, against the 10000 the failure tests find in a form that has
    // loaded nothing.
    EXPECT_EQ(sheet.rowCount(), 15000);
    EXPECT_EQ((QStringList{sheet.text(0, 1), sheet.text(0, 2), sheet.text(0, 3)}), (QStringList{"2", "5", "10"}));
    // The name moved along with its code: it was typed into row 1 and now stands in row 3 beside
    // code 10.
    EXPECT_EQ(sheet.text(2, 3), QStringLiteral("Товар 10"));
    QStringList lines;
    // A QSignalSpy is a list of argument lists, one per emission; the traced text is the first
    // argument.
    for (const QList<QVariant>& args : trace) {
        lines << args.at(0).toString();
    }
    // The folder is traced once, by whichever step comes first, and not again for the second
    // dialog.
    EXPECT_EQ(lines, (QStringList{folder, "запись файла", "чтение файла"}));
}

TEST_F(ArticleTabFiles, WorkbookFailuresSayWhatFailed) {
    model()->setText(0, 1, QStringLiteral("1"));
    answer = TestSupport::sourceDir() + QStringLiteral("/tests/data/workbooks/one_row.xlsx");
    Parts::articleFiles(form.get())->X2Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Ошибка чтения файла\nВ книге нет строк с артикулами")))
        << shown[0].text.toStdString();
    // A workbook without article rows is refused before the grid is changed, so the old article
    // and size remain.
    EXPECT_EQ(model()->sheet().text(0, 1), QStringLiteral("1"));
    EXPECT_EQ(model()->sheet().rowCount(), 10000);

    answer = dir.filePath("no/such/folder/x");
    Parts::articleFiles(form.get())->X3Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Ошибка записи файла\n"))) << shown[1].text.toStdString();

    answer.clear(); // cancelled: nothing happens
    Parts::articleFiles(form.get())->X2Click();
    Parts::articleFiles(form.get())->X3Click();
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ArticleTabFiles, BackgroundClickEndsGridEditing) {
    Parts::articleTab(form.get())->setEditingMode(true);
    // Emitted by hand in place of a real click; this checks that the form passes the signal on to
    // the tab.
    emit form->backgroundClicked();
    EXPECT_FALSE(Parts::articleTab(form.get())->editingMode());
}
