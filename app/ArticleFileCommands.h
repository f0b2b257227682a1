#pragma once

#include "articles/ArticleCsv.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class ArticleSheet;
class ArticleTab;
class QWidget;

// "Открыть коды" and "Сохранить коды", "CSV" (C1Click, C2Click) and "XLS" (X2Click, X3Click): the article grid
// to and from files in a folder per register under the user's documents folder. The files and their names are
// the articles library's; here are the dialogs and the messages.
class ArticleFileCommands : public QObject {
    Q_OBJECT
public:
    using TextSource = std::function<QString()>;

    static const QString kFilterText; // the dialogs' filter entries
    static const QString kXlsxFilter; // the entry the workbook commands select
    static const QString kCsvFilter;  // the entry the CSV commands select

    // `registerTitle` gives the brand label's caption (RegisterTitle); `parent` is the dialogs' owner.
    ArticleFileCommands(ArticleTab* tab, TextSource registerTitle, QWidget* parent);

    // The user's documents folder; tests point it elsewhere.
    QString documentsFolder() const;
    void setDocumentsFolder(const QString& folder) { m_documents = folder; }

    // RegisterFileFolder: the documents folder and the register's title, or "PPO PLU" without a title.
    QString registerFileFolder() const;
    // RegisterFileFolder, the brand label's caption, "_", the date as dd-MM-yy and `extension`.
    QString defaultSaveName(const QDate& date, const QString& extension = {}) const;

    void C1Click();
    void C2Click();
    void X2Click();
    void X3Click();

signals:
    void traceLine(const QString& text);

private:
    using Result = ArticleCsv::Result;
    using Loader = std::function<Result(ArticleSheet& sheet, const QString& chosen)>;
    using Saver = std::function<Result(const ArticleSheet& sheet, const QString& chosen)>;

    QString caption() const;
    void openFile(const QString& pattern, const QString& filter, const Loader& load);
    void saveFile(const QString& extension, const QString& filter, const Saver& save);

    ArticleTab* m_tab;
    TextSource m_registerTitle;
    QWidget* m_parent;
    QString m_documents;
};
