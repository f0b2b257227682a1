#include "Form4.h"

#include "ArticleFileCommands.h"
#include "FileDialog.h"
#include "MessageBox.h"

#include "articles/ArticleFileNames.h"
#include "journal/ReceiptTextFile.h"

#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

// The save dialog shares the main window's filter list; the receipt text is its fourth entry.
const QString kTxtFilter = QStringLiteral("*.txt");

// Consolas where the system has it; otherwise a monospace font of the same kind, so that the columns of a receipt
// stay aligned.
QFont receiptFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    return font;
}

} // namespace

Form4::Form4(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("ЧЕК"));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ChText"));
    m_text->setFont(receiptFont());
    // The register's text as it printed it: read, selected and copied, never edited.
    m_text->setReadOnly(true);
    // Lines longer than the window wrap: like the register's paper, the viewer has no horizontal scroll bar.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(m_text);

    QAction* saveItem = menuBar()->addAction(QStringLiteral("Сохранить"));
    saveItem->setObjectName(QStringLiteral("SaveItem"));
    connect(saveItem, &QAction::triggered, this, &Form4::save);
    QAction* clearItem = menuBar()->addAction(QStringLiteral("Очистить"));
    clearItem->setObjectName(QStringLiteral("ClearItem"));
    connect(clearItem, &QAction::triggered, this, &Form4::clear);

    // The menu bar's height for this width: the window's layout gives the bar that, and the text box the rest.
    resize(kClientWidth, kClientHeight + menuBar()->heightForWidth(kClientWidth));
}

QString Form4::documentsFolder() const {
    return m_documents.isEmpty() ? ArticleFileNames::documentsFolder() : m_documents;
}

void Form4::showReceipt(const QString& caption) {
    setWindowTitle(caption);
    show();
    raise();
    activateWindow();
}

void Form4::appendLine(const QString& line) {
    m_text->appendPlainText(line);
}

QStringList Form4::lines() const {
    const QString text = m_text->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void Form4::clear() {
    m_text->clear();
}

void Form4::save() {
    const QString title = m_registerTitle ? m_registerTitle() : QString();
    const QString documents = documentsFolder();
    const QString folder = ArticleFileNames::registerFileFolder(documents, title);
    QDir().mkpath(folder);

    FileDialog::Request request;
    request.folder = documents;
    request.fileName = folder + u'/' + ArticleFileNames::safeName(title + u'_' + windowTitle());
    request.filters = FileDialog::filtersFromText(ArticleFileCommands::kFilterText);
    request.selectedFilter = kTxtFilter;
    const QString chosen = FileDialog::getSaveFileName(this, request);
    if (chosen.isEmpty()) {
        return;
    }
    const QString fileName = ReceiptTextFile::fileName(chosen);
    const QString error = ReceiptTextFile::write(fileName, lines());
    if (!error.isEmpty()) {
        MessageBox::critical(
            this, QStringLiteral("Ошибка"),
            QStringLiteral("Ошибка записи файла %1\n%2").arg(QDir::toNativeSeparators(fileName), error));
    }
}
