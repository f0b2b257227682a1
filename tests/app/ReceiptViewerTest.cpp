// The receipt viewer on its own: how it looks, and "Сохранить" with its folder, its proposed name, ".txt" appended
// once, and a file that cannot be written.
#include "app/FileDialog.h"
#include "app/Form4.h"
#include "app/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(ReceiptViewer, LooksAsSpecified) {
    // No documents folder or title source is set here, as nothing in this test saves.
    Form4 viewer;
    EXPECT_EQ(viewer.windowTitle(), "ЧЕК");
    EXPECT_FALSE(viewer.isVisible()) << "created at start-up, shown by the first text";
    auto* text = viewer.findChild<QPlainTextEdit*>("ChText");
    ASSERT_NE(text, nullptr);
    viewer.showReceipt("Текст чека № 57");
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.windowModality(), Qt::NonModal);
    EXPECT_EQ(viewer.windowTitle(), "Текст чека № 57");
    EXPECT_EQ(viewer.centralWidget(), text);
    EXPECT_EQ(text->size(), QSize(437, 600)) << "the client area under the menu";
    EXPECT_EQ(text->font().pixelSize(), 16);
    // QFont only repeats what was asked for, while QFontInfo tells which font the system really
    // supplies. The family therefore may be any of the three, depending on what is installed, but
    // it has to be fixed-pitch.
    const QFontInfo font(text->font());
    EXPECT_TRUE(font.fixedPitch()) << font.family().toStdString();
    EXPECT_TRUE(QStringList({"Consolas", "DejaVu Sans Mono", "Liberation Mono"}).contains(font.family()))
        << font.family().toStdString();
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QStringList menu;
    for (const QAction* a : viewer.menuBar()->actions()) {
        menu << a->text();
    }
    EXPECT_EQ(menu, QStringList({"Сохранить", "Очистить"}));

    // The register's text cannot be typed over; "Очистить" still empties it.
    viewer.appendLine("  ФІСКАЛЬНИЙ ЧЕК");
    // One key would add a character and the other would remove one, so unchanged text shows that
    // both kinds of editing are refused.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_X);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), "  ФІСКАЛЬНИЙ ЧЕК");
    viewer.findChild<QAction*>("ClearItem")->trigger();
    EXPECT_EQ(text->toPlainText(), "");
}

TEST(ReceiptViewer, SaveFolderNameAndEnding) {
    QTemporaryDir docs;
    struct Case {
        const char* name;
        QString title;         // the brand label
        QString chosen;        // what the user picks in the dialog, relative to the documents folder
        QString written;       // the file then written; empty: none
        QString folderCreated; // the register's folder under the documents
        QString proposed;      // the name the dialog proposes
    };
    // In the first row the empty title falls back to "PPO PLU" for both the folder and the
    // proposed path, and the name then starts with a bare underscore. With a title, the number
    // appears twice: as the folder and as the start of the name. "чек.csv" becomes "чек.csv.txt",
    // because only .txt counts as the right ending.
    const Case cases[] = {
        {"no title: PPO PLU", "", "PPO PLU/чек", "PPO PLU/чек.txt", "PPO PLU", "PPO PLU/_Текст чека № 57"},
        {"a name with .txt is not doubled", "КР00012345", "КР00012345/чек.txt", "КР00012345/чек.txt", "КР00012345",
         "КР00012345/КР00012345_Текст чека № 57"},
        {"another ending gets .txt", "КР00012345", "чек.csv", "чек.csv.txt", "КР00012345",
         "КР00012345/КР00012345_Текст чека № 57"},
        {"cancelled", "КР00012345", "", "", "КР00012345", "КР00012345/КР00012345_Текст чека № 57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form4 viewer;
        viewer.setDocumentsFolder(docs.path());
        // The title is handed over as a function, so the viewer can ask for it when it needs it
        // and no label has to exist in this test.
        viewer.setRegisterTitleSource([&c] { return c.title; });
        viewer.showReceipt("Текст чека № 57");
        viewer.appendLine("  ФІСКАЛЬНИЙ ЧЕК");
        viewer.appendLine("  СУМА 37.00");
        FileDialog::Request asked;
        FileDialog::setHandler([&](const FileDialog::Request& r) {
            asked = r;
            // An empty name is how the dialog reports that the user cancelled.
            return c.chosen.isEmpty() ? QString() : docs.filePath(c.chosen);
        });
        viewer.save();
        FileDialog::setHandler({});
        EXPECT_EQ(asked.mode, FileDialog::Mode::Save);
        EXPECT_EQ(asked.folder, docs.path()) << "the dialog opens in the documents folder itself";
        // The register's folder is part of the proposed name, not of the starting folder checked
        // above.
        EXPECT_EQ(asked.fileName, docs.filePath(c.proposed));
        EXPECT_EQ(asked.filters, QStringList({"*.xlsx", "*.xls", "*.csv", "*.txt"}));
        EXPECT_EQ(asked.selectedFilter, "*.txt");
        EXPECT_TRUE(QDir(docs.filePath(c.folderCreated)).exists());
        if (!c.written.isEmpty()) {
            QFile f(docs.filePath(c.written));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written.toStdString();
            // The file is opened without the Text flag, so the bytes are compared as stored:
            // UTF-8, with CR LF after every line including the last.
            EXPECT_EQ(QString::fromUtf8(f.readAll()), "  ФІСКАЛЬНИЙ ЧЕК\r\n  СУМА 37.00\r\n");
            EXPECT_FALSE(QFile::exists(docs.filePath(c.written + ".txt")));
            QFile::remove(docs.filePath(c.written));
        }
    }
}

TEST(ReceiptViewer, FileThatCannotBeWrittenIsTold) {
    QTemporaryDir docs;
    // A plain file stands where the chosen path needs a folder. Nothing can be created beneath it,
    // so the write fails whatever rights the user running the test has.
    QFile blocker(docs.filePath("not a folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Form4 viewer;
    viewer.setDocumentsFolder(docs.path());
    viewer.appendLine("  ЧЕК");
    QStringList boxes;
    MessageBox::setHandler([&](const QString& c, const QString& t, MessageBox::Icon) { boxes << c + ": " + t; });
    FileDialog::setHandler([&](const FileDialog::Request&) { return docs.filePath("not a folder/чек"); });
    viewer.save();
    // Both handlers are static and refer to locals of this test. They are removed before the first
    // ASSERT, which could leave the function early.
    FileDialog::setHandler({});
    MessageBox::setHandler({});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Ошибка: Ошибка записи файла ")) << boxes[0].toStdString();
    // The user picked "чек", so the name in the message shows that the ending was added before the
    // write was tried.
    EXPECT_TRUE(boxes[0].contains("чек.txt")) << boxes[0].toStdString();
}
