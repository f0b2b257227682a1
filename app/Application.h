#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class Form1;
class Form2;
class Form3;
class Form4;
class Form5;
class DatabaseBackupCommands;

// Start-up: the working folder, the five windows in their order, the settings; owns the windows.
class Application {
public:
    struct Options {
        QString workingFolder; // empty: the current directory
        QString screenshotFolder;
        QDateTime startTime;     // the start time (names the backup archive); empty: now
        bool fullScreen = false; // start with "На весь Экран" checked
    };

    // Parses --workdir DIR, --screenshot DIR and --full-screen; unknown arguments are an error text.
    static std::optional<Options> parseArguments(const QStringList& args, QString* error);

    explicit Application(Options options);
    ~Application();

    // Creates the windows; the main window is shown last.
    void start();
    Form1* mainWindow() const { return m_form1.get(); }
    Form2* dataForm() const { return m_form2.get(); }
    Form4* receiptViewer() const { return m_form4.get(); }
    DatabaseBackupCommands* backupCommands() const { return m_backup; }

private:
    Options m_options;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
    std::unique_ptr<Form4> m_form4;
    std::unique_ptr<Form5> m_form5;
    DatabaseBackupCommands* m_backup = nullptr; // owned by the main window
};
