#pragma once

#include "HelpSettings.h"

#include <QObject>
#include <QUrl>

#include <functional>

class Form5;
class MainMenu;
class QWidget;
class UpdateChecker;

// The menu "Справка": "Обновление" (N17Click), "Поставщик РРО" (N18Click), "Разработчик ПО" (N19Click) and
// "Справка" (N20Click), "О программе" (the version and the working folder), and the update check, which starts in the
// background once the main window shows. The addresses and names come from XM.lic; an item whose setting is empty stays
// disabled.
class HelpCommands : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Lives as long as the update window; the boxes belong to `dialogParent` (the main window).
    HelpCommands(MainMenu& menu, Form5& updateWindow, const QString& workingFolder, QWidget* dialogParent);

    void N17Click();
    void N18Click();
    void N19Click();
    void N20Click();
    void about();
    static QString aboutText(const QString& workingFolder);

    UpdateChecker* checker() const { return m_checker; }
    // Tests: addresses go here instead of the web browser.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

private:
    void open(const QString& address);

    Form5& m_updateWindow;
    QWidget* m_dialogParent;
    QString m_workingFolder;
    HelpSettings m_settings;
    UpdateChecker* m_checker = nullptr;
    UrlOpener m_openUrl;
};
