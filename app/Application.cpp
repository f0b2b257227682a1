#include "Application.h"

#include "ArticleTab.h"
#include "DatabaseBackupCommands.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form5.h"
#include "IdentityCommands.h"
#include "MessageBox.h"
#include "WindowContext.h"
#include "WorkingFolder.h"

#include <QDir>

std::optional<Application::Options> Application::parseArguments(const QStringList& args, QString* error) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--workdir") || a == QLatin1String("--screenshot")) && i + 1 < args.size()) {
            (a == QLatin1String("--workdir") ? o.workingFolder : o.screenshotFolder) = args[++i];
        } else {
            *error = QStringLiteral("Неизвестный параметр: %1\n"
                                    "Использование: ravikpro [--workdir ПАПКА] [--screenshot ПАПКА]")
                         .arg(a);
            return std::nullopt;
        }
    }
    return o;
}

Application::Application(Options options) : m_options(std::move(options)) {
    if (m_options.workingFolder.isEmpty()) {
        m_options.workingFolder = QDir::currentPath();
    }
    m_options.workingFolder = QDir(m_options.workingFolder).absolutePath();
}

Application::~Application() = default;

void Application::connectDataForm() {
    Form1* w = m_form1.get();
    Form2* data = m_form2.get();
    WindowContext* ctx = w->context();
    ctx->setLinkSettings(data->linkSettings());
    QObject::connect(data, &Form2::linkSettingsChanged, ctx, &WindowContext::setLinkSettings);
    new IdentityCommands(*w, *data, data);

    ArticleTab* articles = w->articleTab();
    articles->setCodeChoices(data->kfCodes());
    QObject::connect(data, &Form2::kfCodesChanged, articles, &ArticleTab::setCodeChoices);
    articles->setDictionaryProvider([data] { return data->abbreviationCodes(); });
}

void Application::start() {
    const QString problem = WorkingFolder::prepare(m_options.workingFolder);
    m_form1 = std::make_unique<Form1>(m_options.workingFolder);
    if (!problem.isEmpty()) {
        MessageBox::critical(nullptr, QStringLiteral("Ravik"), problem);
    }
    m_backup = new DatabaseBackupCommands(m_form1.get());
    m_backup->backupAtStart(m_options.startTime.isValid() ? m_options.startTime : QDateTime::currentDateTime());
    m_form1->applySettings();
    m_form2 = std::make_unique<Form2>(m_form1.get());
    m_backup->setDataForm(m_form2.get());
    connectDataForm();
    m_form3 = std::make_unique<Form3>();
    m_form4 = std::make_unique<Form4>();
    m_form5 = std::make_unique<Form5>();
    m_form1->show();
}
