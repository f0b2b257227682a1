#include "ArticleFileCommands.h"

#include "ArticleTab.h"
#include "ArticleTableModel.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "articles/ArticleCsv.h"
#include "common/Formats.h"

#include <QDir>
#include <QStandardPaths>

const QString ArticleFileCommands::kFilterText = QStringLiteral("*.xlsx||*.xls||*.csv||*.txt");
const QString ArticleFileCommands::kCsvFilter = QStringLiteral("*.csv");

namespace {
const QString kNoTitleFolder = QStringLiteral("PPO PLU");

// The file message, with the reason below it when there is one.
void showFailure(QWidget* parent, const QString& message, const ArticleCsv::Result& result) {
    MessageBox::critical(parent, QStringLiteral("Ошибка"),
                         result.error.isEmpty() ? message : message + u'\n' + result.error);
}
} // namespace

ArticleFileCommands::ArticleFileCommands(ArticleTab* tab, TextSource registerTitle, QWidget* parent)
    : QObject(parent), m_tab(tab), m_registerTitle(std::move(registerTitle)), m_parent(parent) {}

QString ArticleFileCommands::documentsFolder() const {
    if (!m_documents.isEmpty()) {
        return m_documents;
    }
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString ArticleFileCommands::safeName(const QString& title) {
    QString name;
    name.reserve(title.size());
    for (QChar c : title) {
        const bool special = c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
        name += special ? u'_' : c;
    }
    name = name.trimmed();
    // Windows drops trailing dots and spaces from names; "." and ".." would name another folder.
    while (name.endsWith(u'.') || name.endsWith(u' ')) {
        name.chop(1);
    }
    return name;
}

QString ArticleFileCommands::registerFileFolder() const {
    const QString title = safeName(m_registerTitle ? m_registerTitle() : QString());
    return documentsFolder() + u'/' + (title.isEmpty() ? kNoTitleFolder : title);
}

QString ArticleFileCommands::defaultSaveName(const QDate& date) const {
    const QString caption = safeName(m_registerTitle ? m_registerTitle() : QString());
    return registerFileFolder() + u'/' + caption + u'_' + Formats::dateText(date);
}

void ArticleFileCommands::C1Click() {
    FileDialog::Request request;
    const QString folder = registerFileFolder();
    request.folder = QDir(folder).exists() ? folder : documentsFolder();
    request.fileName = QStringLiteral("*.csv");
    request.filters = FileDialog::filtersFromText(kFilterText);
    request.selectedFilter = kCsvFilter;
    const QString chosen = FileDialog::getOpenFileName(m_parent, request);
    if (chosen.isEmpty()) {
        return;
    }
    emit traceLine(QStringLiteral("чтение файла"));
    // Read into a copy: a file that cannot be read leaves the grid as it was.
    ArticleSheet sheet = m_tab->model()->sheet();
    const ArticleCsv::Result result = ArticleCsv::loadGridCsv(sheet, chosen);
    if (!result.ok) {
        showFailure(m_parent, QStringLiteral("Ошибка чтения файла"), result);
        return;
    }
    m_tab->model()->replaceSheet(std::move(sheet));
    MessageBox::information(m_parent, QStringLiteral("Ravik"), QStringLiteral("Данные считаны"));
}

void ArticleFileCommands::C2Click() {
    const QDate today = QDate::currentDate();
    const QString folder = registerFileFolder();
    emit traceLine(folder);
    QDir().mkpath(folder);

    FileDialog::Request request;
    request.folder = folder;
    request.fileName = defaultSaveName(today);
    request.filters = FileDialog::filtersFromText(kFilterText);
    request.selectedFilter = kCsvFilter;
    const QString chosen = FileDialog::getSaveFileName(m_parent, request);
    if (chosen.isEmpty()) {
        return;
    }
    emit traceLine(QStringLiteral("запись файла"));
    const ArticleCsv::Result result = ArticleCsv::saveGridCsv(m_tab->model()->sheet(), chosen);
    if (!result.ok) {
        showFailure(m_parent, QStringLiteral("Ошибка записи файла"), result);
        return;
    }
    MessageBox::information(m_parent, QStringLiteral("Ravik"), QStringLiteral("Данные записаны"));
}
