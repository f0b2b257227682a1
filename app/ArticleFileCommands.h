#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class ArticleTab;
class QWidget;

// "Открыть коды" / "CSV" (C1Click) and "Сохранить коды" / "CSV" (C2Click): the article grid to and from
// CSV files in a folder per register under the user's documents folder.
class ArticleFileCommands : public QObject {
    Q_OBJECT
public:
    using TextSource = std::function<QString()>;

    static const QString kFilterText; // the dialogs' filter entries
    static const QString kCsvFilter;  // the entry the CSV commands select

    // `registerTitle` gives the brand label's caption (RegisterTitle); `parent` is the dialogs' owner.
    ArticleFileCommands(ArticleTab* tab, TextSource registerTitle, QWidget* parent);

    // The user's documents folder; tests point it elsewhere.
    QString documentsFolder() const;
    void setDocumentsFolder(const QString& folder) { m_documents = folder; }

    // RegisterFileFolder: the documents folder and the register's title, or "PPO PLU" without a title.
    QString registerFileFolder() const;
    // RegisterFileFolder, the brand label's caption, "_" and the date as dd-MM-yy; no extension.
    QString defaultSaveName(const QDate& date) const;
    // A register title as one folder or file name: characters that a path gives a meaning to become "_",
    // so that a title read from a register can never point outside the documents folder.
    static QString safeName(const QString& title);

    void C1Click();
    void C2Click();

signals:
    void traceLine(const QString& text);

private:
    ArticleTab* m_tab;
    TextSource m_registerTitle;
    QWidget* m_parent;
    QString m_documents;
};
