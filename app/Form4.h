#pragma once

#include <QMainWindow>

#include <functional>

class QPlainTextEdit;

// The receipt viewer: the printed text of receipts fetched with "Просмотр", one after the other until the user
// chooses "Очистить"; "Сохранить" writes the text to a .txt file in the register's folder under the user's
// documents. Created at start-up, shown without blocking the main window.
class Form4 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 437;
    static constexpr int kClientHeight = 600;

    using TextSource = std::function<QString()>;

    explicit Form4(QWidget* parent = nullptr);

    // The brand label's caption (RegisterTitle): names the folder of "Сохранить" and begins the proposed name.
    void setRegisterTitleSource(TextSource source) { m_registerTitle = std::move(source); }
    // The user's documents folder; tests point it elsewhere.
    QString documentsFolder() const;
    void setDocumentsFolder(const QString& folder) { m_documents = folder; }

    // "Просмотр" begins a text: the viewer shows itself with `caption`; what it held stays.
    void showReceipt(const QString& caption);
    void appendLine(const QString& line);
    QStringList lines() const;

    // "Сохранить" and "Очистить" of the viewer's menu.
    void save();
    void clear();

private:
    QPlainTextEdit* m_text = nullptr; // ChText
    TextSource m_registerTitle;
    QString m_documents;
};
