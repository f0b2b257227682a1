/*
 * Moves the article grid to and from files. The four click handlers differ only in pattern, filter
 * and the library function they hand over; openFile and saveFile do the shared work of choosing a
 * folder, asking for a name, calling that function and reporting the result. Folder and proposed
 * name both depend on the register's caption, which is asked for anew each time it is needed.
 */
#include "ArticleFileCommands.h"

#include "ArticleTab.h"
#include "ArticleTableModel.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "articles/ArticleFileNames.h"
#include "articles/ArticleWorkbook.h"

#include <QDir>

const QString ArticleFileCommands::kFilterText = QStringLiteral("*.xlsx||*.xls||*.csv||*.txt");
const QString ArticleFileCommands::kXlsxFilter = QStringLiteral("*.xlsx");
const QString ArticleFileCommands::kCsvFilter = QStringLiteral("*.csv");

namespace {
// The file message, with the reason below it when there is one.
void showFailure(QWidget* parent, const QString& message, const ArticleCsv::Result& result) {
    MessageBox::critical(parent, QStringLiteral("Ошибка"),
                         result.error.isEmpty() ? message : message + u'\n' + result.error);
}
} // namespace

ArticleFileCommands::ArticleFileCommands(ArticleTab* tab, TextSource registerTitle, QWidget* parent)
    : QObject(parent), m_tab(tab), m_registerTitle(std::move(registerTitle)), m_parent(parent) {}

QString ArticleFileCommands::documentsFolder() const {
    return m_documents.isEmpty() ? ArticleFileNames::documentsFolder() : m_documents;
}

QString ArticleFileCommands::caption() const {
    // Calling an empty std::function would throw, so a missing source counts as an empty caption.
    return m_registerTitle ? m_registerTitle() : QString();
}

QString ArticleFileCommands::registerFileFolder() const {
    return ArticleFileNames::registerFileFolder(documentsFolder(), caption());
}

QString ArticleFileCommands::defaultSaveName(const QDate& date, const QString& extension) const {
    // The result is a full path with the register's folder in front, not a bare file name.
    return registerFileFolder() + u'/' + ArticleFileNames::defaultSaveName(caption(), date, extension);
}

void ArticleFileCommands::openFile(const QString& pattern, const QString& filter, const Loader& load) {
    FileDialog::Request request;
    const QString folder = registerFileFolder();
    // Opening does not create the register's folder: until it exists, the dialog starts in the
    // documents folder.
    request.folder = QDir(folder).exists() ? folder : documentsFolder();
    request.fileName = pattern;
    request.filters = FileDialog::filtersFromText(kFilterText);
    request.selectedFilter = filter;
    const QString chosen = FileDialog::getOpenFileName(m_parent, request);
    // An empty name means the dialog was cancelled; nothing is read and no message appears.
    if (chosen.isEmpty()) {
        return;
    }
    emit traceLine(QStringLiteral("чтение файла"));
    // Read into a copy: a file that cannot be read leaves the grid as it was.
    ArticleSheet sheet = m_tab->model()->sheet();
    // The loader starts from the grid's present contents, not from an empty sheet, so whatever it
    // leaves alone survives the replacement below.
    const Result result = load(sheet, chosen);
    if (!result.ok) {
        showFailure(m_parent, QStringLiteral("Ошибка чтения файла"), result);
        return;
    }
    m_tab->model()->replaceSheet(std::move(sheet));
    // A workbook says which of its sheets was read: the first visible one, not always the first.
    const QString read = QStringLiteral("Данные считаны");
    MessageBox::information(m_parent, QStringLiteral("Ravik"),
                            result.sheet.isEmpty() ? read : read + QStringLiteral("\nЛист «%1»").arg(result.sheet));
}

void ArticleFileCommands::saveFile(const QString& extension, const QString& filter, const Saver& save) {
    const QDate today = QDate::currentDate();
    const QString folder = registerFileFolder();
    emit traceLine(folder);
    // Made before the dialog opens, so that the dialog can start there; the folder remains even if
    // the user then cancels. mkpath also creates missing parents and accepts a folder that already
    // exists.
    QDir().mkpath(folder);

    FileDialog::Request request;
    request.folder = folder;
    request.fileName = defaultSaveName(today, extension);
    request.filters = FileDialog::filtersFromText(kFilterText);
    request.selectedFilter = filter;
    const QString chosen = FileDialog::getSaveFileName(m_parent, request);
    if (chosen.isEmpty()) {
        return;
    }
    emit traceLine(QStringLiteral("запись файла"));
    // The saver gets the sheet as const, so writing a file changes nothing in the grid.
    const Result result = save(m_tab->model()->sheet(), chosen);
    if (!result.ok) {
        showFailure(m_parent, QStringLiteral("Ошибка записи файла"), result);
        return;
    }
    MessageBox::information(m_parent, QStringLiteral("Ravik"), QStringLiteral("Данные записаны"));
}

void ArticleFileCommands::C1Click() {
    openFile(QStringLiteral("*.csv"), kCsvFilter, &ArticleCsv::loadGridCsv);
}

void ArticleFileCommands::C2Click() {
    saveFile(QString(), kCsvFilter, &ArticleCsv::saveGridCsv);
}

void ArticleFileCommands::X2Click() {
    // The pattern matches both .xls and .xlsx names, although the filter selected is the .xlsx
    // one.
    openFile(QStringLiteral("*.xls*"), kXlsxFilter, &ArticleWorkbook::openArticleWorkbook);
}

void ArticleFileCommands::X3Click() {
    // The saver runs inside saveFile, before this method returns, so capturing this is enough. It
    // is a lambda because SaveGridXls also needs the caption, and because the chosen name first
    // goes through xlsxFileName.
    saveFile(QStringLiteral(".xlsx"), kXlsxFilter, [this](const ArticleSheet& sheet, const QString& chosen) {
        return ArticleWorkbook::SaveGridXls(sheet, caption(), ArticleFileNames::xlsxFileName(chosen));
    });
}
