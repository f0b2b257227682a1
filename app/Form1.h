#pragma once

#include <QMainWindow>

#include <functional>

#include "BrandLabel.h"

#include "db/Records.h"
#include "link/ConnectionState.h"

class ArticleFileCommands;
class ArticleTab;
class Form2;
class Form3;
class Form4;
class Form5;
class IdentityCommands;
class JournalCommands;
class DictionaryTab;
class JournalTab;
class MainMenu;
class OperationRunner;
class WindowContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class RegisterTab;
class SalesTab;

// The main window: top panel with the brand label and the active register, the five tabs, the hidden link logs
// and the main menu. It binds its widgets to the data form's models and to the register operations' context;
// no other class reaches into its widgets.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1055;
    static constexpr int kClientHeight = 600;

    explicit Form1(QString workingFolder, QWidget* parent = nullptr);
    ~Form1() override;

    const QString& workingFolder() const { return m_workingFolder; }

    // Applies the settings file: tab visibility and style (start-up steps 11 to 15).
    void applySettings();
    // Binds the window to the data form: the register selector and top panel, the tabs, the register commands.
    void bind(Form2& data);
    // The menu "Справка" with the update window; the update check starts once the window is shown.
    void bindUpdateWindow(Form5& updateWindow);
    // The menu "Отчёт" with the report window; after bind().
    void bindReportWindow(Form3& reportWindow);
    // "Просмотр" shows its texts in the receipt viewer, whose "Сохранить" names files after the brand label.
    void bindReceiptViewer(Form4& viewer);

    // Register operations: their window-side context and the runner that keeps them off the window thread.
    WindowContext* context() const { return m_context; }
    OperationRunner* runner() const { return m_runner; }
    JournalCommands* journalCommands() const { return m_journalCommands; }
    // Ends a running register operation and the worker thread; before the data form and its database go.
    void shutDownOperations();

    // The style command of the "Стиль" submenu: the caption without "&" is stored and applied.
    void chooseStyle(const QString& caption);

    // "На весь Экран" for a screen of this size: the window moves to the corner of the available area and grows as
    // far as it still fits there.
    void fitToScreen(const QRect& screen, const QRect& available);

    // "Перезапустить": ends this instance; the program is started again on the same working folder by whoever
    // takes the pending restart once the database is closed.
    void restart();
    // The start of the new instance after "Перезапустить" (empty when none is due); run it after the database
    // has been closed.
    std::function<void()> takePendingRestart();
    // How the new instance is started (tests replace it); the default starts it detached.
    using ProgramStarter = std::function<bool(const QString& program, const QStringList& args, const QString& folder)>;
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }

    // Writes one PNG per visible tab (tab1.png ...); false when a file cannot be written.
    bool writeScreenshots(const QString& folder);

signals:
    // A click on the window background or the article tab's panel ends cell editing in the article grid.
    void backgroundClicked();
    // The user chose a register in "номер активного РРО" (the journal tab sets "С отчёта №" back to "1").
    void registerChosen();
    // "Файл" -> "Восстановить БД".
    void restoreDbRequested();

protected:
    void mousePressEvent(class QMouseEvent* event) override;
    // Closing the window ends the program: it asks first when something would be lost.
    void closeEvent(class QCloseEvent* event) override;

private:
    void buildTopPanel(QWidget* parent);
    void buildStyleMenu();
    void setTabShown(QWidget* tab, bool shown);
    // The labels whose colour means something take the shades of the current style (lighter on a dark one).
    void applyStyleColours();
    void saveSettings();
    void setFullScreen(bool on);
    void setFastExchange(bool on);
    void bindRegisterChoice();
    void showActiveRegister(const RegisterRow& active);
    void showConnection(ConnectionState state, const QString& title);
    void applyCommandStates();
    // The top panel's status line and busy indicator follow the runner.
    void showOperationStatus();
    void showDatabaseFailure(const QString& message);
    void appendTrace(const QString& line); // RichEdit1 shows the lines as plain text
    // A view's read failed (also part way through its rows): logged, and shown once per distinct failure.
    void showReadFailure(const QString& detail);
    // Before the program ends ("Выход", closing, "Перезапустить"): with article cells changed and not written, or
    // register edits not posted, the user is asked (No the default). True when it may end; the register edits are
    // then dropped.
    bool confirmEnd(const QString& question);

    QString m_workingFolder;
    Form2* m_data = nullptr;
    MainMenu* m_menu = nullptr;
    WindowContext* m_context = nullptr;
    OperationRunner* m_runner = nullptr;
    IdentityCommands* m_identity = nullptr;
    JournalCommands* m_journalCommands = nullptr;
    QLabel* m_label3 = nullptr;
    BrandColor m_brandColor = BrandColor::Initial;
    QLineEdit* m_dbEdit1 = nullptr;
    QLineEdit* m_dbEdit2 = nullptr;
    QPushButton* m_checkButton = nullptr;
    QComboBox* m_registerSelector = nullptr;
    QLabel* m_operationStatus = nullptr;
    QProgressBar* m_busyIndicator = nullptr;
    QTabWidget* m_pages = nullptr;
    ArticleTab* m_articleTab = nullptr;
    ArticleFileCommands* m_articleFiles = nullptr;
    JournalTab* m_journalTab = nullptr;
    SalesTab* m_salesTab = nullptr;
    RegisterTab* m_registerTab = nullptr;
    DictionaryTab* m_dictionaryTab = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QString m_lastReadFailure;
    QTextEdit* m_richEdit1 = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    bool m_endConfirmed = false;
    ProgramStarter m_startProgram;
    std::function<void()> m_pendingRestart;
    QSize m_designSize;
};
