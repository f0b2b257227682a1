/*
 * Turns the command line into options, builds the windows in a fixed order and takes them down in
 * the reverse one. The constructor only settles the working folder; start() does the rest and ties
 * each later window to the main one with a bind call. The main window comes first because its log
 * and settings are used before the data form exists. The destructor also runs a pending restart,
 * once the windows are gone.
 */
#include "Application.h"

#include "DatabaseBackupCommands.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form5.h"
#include "MainMenu.h"
#include "MessageBox.h"
#include "WindowContext.h"
#include "WorkingFolder.h"

#include "common/DataFolder.h"
#include "db/DbMessages.h"
#include "link/LinkMessages.h"
#include "reports/ReportTemplates.h"

#include <QCoreApplication>
#include <QDir>

#include <functional>

std::optional<Application::Options> Application::parseArguments(const QStringList& args, QString* error) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // A folder option in last place has no value after it, fails the size test and ends in the
        // error branch like an unknown argument.
        if ((a == QLatin1String("--workdir") || a == QLatin1String("--screenshot")) && i + 1 < args.size()) {
            (a == QLatin1String("--workdir") ? o.workingFolder : o.screenshotFolder) = args[++i];
        } else if (a == QLatin1String("--full-screen")) {
            o.fullScreen = true;
        } else {
            *error = QStringLiteral("Неизвестный параметр: %1\n"
                                    "Использование: ravikpro [--workdir ПАПКА] [--screenshot ПАПКА] [--full-screen]")
                         .arg(a);
            return std::nullopt;
        }
    }
    // The start moves into the working folder; a screenshot folder given relative means the one it was typed in.
    if (!o.screenshotFolder.isEmpty()) {
        o.screenshotFolder = QDir(o.screenshotFolder).absolutePath();
    }
    return o;
}

Application::Application(Options options) : m_options(std::move(options)) {
    if (m_options.workingFolder.isEmpty()) {
        m_options.workingFolder =
            DataFolder::defaultWorkingFolder(QCoreApplication::applicationDirPath(), QDir::currentPath());
    }
    m_options.workingFolder = QDir(m_options.workingFolder).absolutePath();
}

Application::~Application() {
    // The action is moved out of the main window here because it has to outlive that window.
    std::function<void()> restart;
    // A register operation may still be storing into the database: it ends before the data form goes.
    if (m_form1) {
        m_form1->shutDownOperations();
        restart = m_form1->takePendingRestart();
    }
    // Members would otherwise be destroyed only after this body, and so after restart(); the
    // explicit resets close the windows first.
    m_form5.reset();
    m_form4.reset();
    m_form3.reset();
    m_form2.reset();
    m_form1.reset();
    // The database is closed now: the new instance finds it free.
    if (restart) {
        restart();
    }
}

void Application::start() {
    // The folder is prepared before the first window gets its path. A problem is reported but does
    // not stop the start.
    const QString problem = WorkingFolder::prepare(m_options.workingFolder);
    m_form1 = std::make_unique<Form1>(m_options.workingFolder);
    if (!problem.isEmpty()) {
        MessageBox::critical(nullptr, LinkMessages::ravik(), problem);
    }
    // The backup runs here, before Form2 is created and opens the database.
    m_backup = new DatabaseBackupCommands(m_form1.get());
    m_backup->backupAtStart(m_options.startTime.isValid() ? m_options.startTime : QDateTime::currentDateTime());
    m_form1->applySettings();
    // The shipped report templates, where the user may edit them; files already there stay.
    const OpStatus templates = ReportTemplates::install(m_options.workingFolder);
    if (!templates) {
        m_form1->context()->logLine(templates.error());
    }
    m_form2 = std::make_unique<Form2>(m_options.workingFolder);
    // A failed open is logged and shown, yet the form is still bound, so the main window always
    // gets a data form.
    if (!m_form2->openError().isEmpty()) {
        qWarning("Database: %s", qPrintable(m_form2->openError()));
        m_form1->context()->logLine(DbMessages::openFailed() + QStringLiteral(": ") + m_form2->openError());
        MessageBox::critical(m_form1.get(), LinkMessages::ravik(), DbMessages::openFailed());
    }
    m_form1->bind(*m_form2);
    m_backup->setDataForm(m_form2.get());
    m_form3 = std::make_unique<Form3>();
    m_form1->bindReportWindow(*m_form3);
    m_form4 = std::make_unique<Form4>();
    m_form1->bindReceiptViewer(*m_form4);
    m_form5 = std::make_unique<Form5>();
    m_form1->bindUpdateWindow(*m_form5);
    m_form1->show();
    if (m_options.fullScreen) {
        m_form1->findChild<MainMenu*>()->fullScreen->setChecked(true);
    }
}
