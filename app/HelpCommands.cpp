/*
 * Connects the help menu to its actions and starts the update check. The constructor loads the
 * settings once, builds the checker from them, enables the items that have something to show and
 * queues the first check. The two address items share one path that turns the setting into a URL
 * and passes it to a replaceable opener; the other items show a window or a message box.
 */
#include "HelpCommands.h"

#include "Form5.h"
#include "MainMenu.h"
#include "MessageBox.h"
#include "UpdateChecker.h"

#include "common/Version.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>

HelpCommands::HelpCommands(MainMenu& menu, Form5& updateWindow, const QString& workingFolder, QWidget* dialogParent)
    : QObject(&updateWindow), m_updateWindow(updateWindow), m_dialogParent(dialogParent),
      m_workingFolder(workingFolder), m_settings(HelpSettings::load(workingFolder)),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    m_checker = new UpdateChecker(m_settings.versionUrl, m_settings.updateUrl, workingFolder, this);
    // The window is attached before the zero timer below can fire, so the check does not begin
    // without it.
    m_updateWindow.attach(m_checker);

    menu.update->setEnabled(true);
    menu.supplier->setEnabled(!m_settings.supplierUrl.isEmpty());
    menu.developer->setEnabled(!m_settings.channelUrl.isEmpty());
    // Either the name or the mail is enough to enable the item; the box then shows both lines, one
    // possibly blank.
    menu.help->setEnabled(!m_settings.developerName.isEmpty() || !m_settings.developerMail.isEmpty());
    connect(menu.update, &QAction::triggered, this, &HelpCommands::N17Click);
    connect(menu.supplier, &QAction::triggered, this, &HelpCommands::N18Click);
    connect(menu.developer, &QAction::triggered, this, &HelpCommands::N19Click);
    connect(menu.help, &QAction::triggered, this, &HelpCommands::N20Click);
    connect(menu.about, &QAction::triggered, this, &HelpCommands::about);

    // Once the event loop runs, that is after the main window is shown: start-up never waits on the network.
    QTimer::singleShot(0, m_checker, &UpdateChecker::check);
}

void HelpCommands::N17Click() {
    m_updateWindow.showCentered();
}

void HelpCommands::N18Click() {
    open(m_settings.supplierUrl);
}

void HelpCommands::N19Click() {
    open(m_settings.channelUrl);
}

void HelpCommands::N20Click() {
    MessageBox::information(m_dialogParent, QStringLiteral("Разработчик:"),
                            m_settings.developerName + QStringLiteral("\nПочта: ") + m_settings.developerMail);
}

void HelpCommands::about() {
    MessageBox::information(m_dialogParent, QStringLiteral("О программе"), aboutText(m_workingFolder));
}

QString HelpCommands::aboutText(const QString& workingFolder) {
    // Both values go in through a single arg call, so a "%1" inside the folder path is left as it
    // is.
    return QStringLiteral("Korvalt Ravik_PRO, версия %1\n\n"
                          "Данные программы — настройки XM.lic, база данных bazes, архивы Arch, шаблоны отчётов "
                          "Report — в папке:\n%2")
        .arg(programVersion(), QDir::toNativeSeparators(workingFolder));
}

void HelpCommands::open(const QString& address) {
    // The menu disables items without an address, but the handlers are public and can be called
    // directly.
    if (address.isEmpty()) {
        return;
    }
    // An address stored without a scheme still becomes a full URL here.
    const QUrl url = QUrl::fromUserInput(address);
    if (!m_openUrl(url)) {
        MessageBox::warning(m_dialogParent, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось открыть адрес %1").arg(url.toString()));
    }
}
