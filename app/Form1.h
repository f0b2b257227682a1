#pragma once

#include <QMainWindow>

#include "link/LinkState.h"

class ArticleFileCommands;
class ArticleTab;
class DictionaryTab;
class JournalTab;
class MainMenu;
class OperationRunner;
class WindowContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class RegisterTab;
class SalesTab;

// The main window: top panel with the brand label and the active register, the five tabs,
// the hidden link logs and the main menu.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1055;
    static constexpr int kClientHeight = 600;

    explicit Form1(QString workingFolder, QWidget* parent = nullptr);
    ~Form1() override;

    const QString& workingFolder() const { return m_workingFolder; }
    LinkState& linkState() { return m_linkState; }

    // Applies the settings file: tab visibility and style (start-up steps 11 to 15).
    void applySettings();

    // Top panel
    QLabel* brandLabel() const { return m_label3; }   // Label3
    QLineEdit* passEdit() const { return m_dbEdit1; } // DBEdit1 (pass)
    QLineEdit* ipEdit() const { return m_dbEdit2; }   // DBEdit2 (ip)
    QPushButton* checkButton() const { return m_checkButton; }
    QComboBox* registerSelector() const { return m_registerSelector; }

    QTabWidget* pages() const { return m_pages; }
    ArticleTab* articleTab() const { return m_articleTab; }
    ArticleFileCommands* articleFiles() const { return m_articleFiles; } // C1Click, C2Click, X2Click, X3Click
    JournalTab* journalTab() const { return m_journalTab; }
    SalesTab* salesTab() const { return m_salesTab; }
    RegisterTab* registerTab() const { return m_registerTab; }
    DictionaryTab* dictionaryTab() const { return m_dictionaryTab; }
    MainMenu* mainMenu() const { return m_menu; }

    // Hidden logs
    QPlainTextEdit* memo1() const { return m_memo1; }    // exchange log
    QTextEdit* richEdit1() const { return m_richEdit1; } // link trace
    QPlainTextEdit* memo2() const { return m_memo2; }    // journal trace

    // Register operations: their window-side context and the runner that keeps them off the window thread.
    WindowContext* context() const { return m_context; }
    OperationRunner* runner() const { return m_runner; }

    // The style command of the "Стиль" submenu: the caption without "&" is stored and applied.
    void chooseStyle(const QString& caption);

    // Writes one PNG per visible tab (tab1.png ...); false when a file cannot be written.
    bool writeScreenshots(const QString& folder);

signals:
    // A click on the window background or the article tab's panel ends cell editing in the article grid.
    void backgroundClicked();

protected:
    void mousePressEvent(class QMouseEvent* event) override;

private:
    void buildTopPanel(QWidget* parent);
    void buildStyleMenu();
    void setTabShown(QWidget* tab, bool shown);
    void saveSettings();
    void setFullScreen(bool on);
    void restart();

    QString m_workingFolder;
    LinkState m_linkState;
    MainMenu* m_menu = nullptr;
    WindowContext* m_context = nullptr;
    OperationRunner* m_runner = nullptr;
    QLabel* m_label3 = nullptr;
    QLineEdit* m_dbEdit1 = nullptr;
    QLineEdit* m_dbEdit2 = nullptr;
    QPushButton* m_checkButton = nullptr;
    QComboBox* m_registerSelector = nullptr;
    QTabWidget* m_pages = nullptr;
    ArticleTab* m_articleTab = nullptr;
    ArticleFileCommands* m_articleFiles = nullptr;
    JournalTab* m_journalTab = nullptr;
    SalesTab* m_salesTab = nullptr;
    RegisterTab* m_registerTab = nullptr;
    DictionaryTab* m_dictionaryTab = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QTextEdit* m_richEdit1 = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
};
