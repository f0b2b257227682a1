// The menu "Справка" and the update check at start-up, through the whole program.
#include "AppTestSupport.h"
#include "WindowParts.h"
#include "support/HttpTestServer.h"

#include "app/Form1.h"
#include "app/Form5.h"
#include "app/HelpCommands.h"
#include "app/MainMenu.h"
#include "app/UpdateChecker.h"
#include "common/Win1251.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Finds the window among all top-level widgets, which include hidden ones, so it works before the
// window was ever opened. Null if the program made none.
Form5* updateWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<Form5*>(w)) {
            return f;
        }
    }
    return nullptr;
}

// No settings file is written here, so the items that need an address or a name are off.
// "Обновление" stays on: it only opens the window, where the version is left blank.
TEST(HelpMenu, WithoutSettingsNothingGoesToTheNetworkAndTheEmptyItemsAreOff) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    MainMenu* menu = Parts::mainMenu(w);
    Form5* form5 = updateWindow();
    ASSERT_NE(form5, nullptr);
    auto* help = form5->findChild<HelpCommands*>();
    ASSERT_NE(help, nullptr);
    // Gives a check that was put off until the event loop runs the chance to start; without this
    // the count of 0 below would prove nothing.
    QCoreApplication::processEvents();

    EXPECT_EQ(help->checker()->requestsSent(), 0);
    EXPECT_TRUE(help->checker()->findChildren<QNetworkAccessManager*>().isEmpty()) << "not even a client made";
    EXPECT_TRUE(menu->update->isEnabled());
    EXPECT_FALSE(menu->supplier->isEnabled());
    EXPECT_FALSE(menu->developer->isEnabled());
    EXPECT_FALSE(menu->help->isEnabled());

    EXPECT_FALSE(form5->isVisible());
    menu->update->trigger();
    EXPECT_TRUE(form5->isVisible());
    EXPECT_EQ(form5->availableLabel()->text(), "Доступна версия: ");
    // Closing this window must not take the main window with it.
    form5->close();
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(HelpMenu, TheCheckRunsAfterTheWindowShowsAndTheItemsUseTheSettings) {
    // Answers whatever is asked with the version text, so the check ends without leaving the
    // machine.
    HttpTestServer server([](const HttpTestServer::Request&) {
        HttpTestServer::Response r;
        r.body = "2.0";
        return r;
    });
    ASSERT_TRUE(server.listen(QStringLiteral("127.0.20.7")));
    AppFixture f;
    // The file must exist before the program starts and reads it. It is written in Windows-1251,
    // since the values hold Cyrillic text.
    f.writeFile("XM.lic", Win1251::encode("[Seting]\r\nVersionUrl=" + server.base() +
                                          "/version.txt\r\n"
                                          "UpdateUrl=" +
                                          server.base() +
                                          "/update/Update.rar\r\n"
                                          "SupplierUrl=https://supplier.example/kassy\r\n"
                                          "ChannelUrl=https://video.example/ravik\r\n"
                                          "DeveloperName=Иван Петров\r\n"
                                          "DeveloperMail=dev@example.com\r\n"));
    Form1* w = f.start().mainWindow();
    Form5* form5 = updateWindow();
    auto* help = form5->findChild<HelpCommands*>();
    QList<QUrl> opened;
    // Takes the place of the system's browser. Returning true reports the address as opened, so no
    // error box is expected.
    help->setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    // Start-up does not wait on the network: the check begins once the event loop runs.
    EXPECT_TRUE(w->isVisible());
    // Nothing has run the event loop since start(), so a request counted here would mean that
    // start-up itself sent it.
    EXPECT_EQ(help->checker()->requestsSent(), 0);
    // The spy is made before the loop first runs, so the signal can't be missed.
    QSignalSpy ended(help->checker(), &UpdateChecker::checkEnded);
    ASSERT_TRUE(ended.wait(10000));
    // The label is already filled while the window stays hidden; the result doesn't open it by
    // itself.
    EXPECT_EQ(form5->availableLabel()->text(), "Доступна версия: 2.0");
    EXPECT_FALSE(form5->isVisible()) << "the result waits for \"Обновление\"";

    MainMenu* menu = Parts::mainMenu(w);
    ASSERT_TRUE(menu->supplier->isEnabled());
    // The two items open different settings, in this order: SupplierUrl for the supplier and
    // ChannelUrl for the developer.
    menu->supplier->trigger();
    menu->developer->trigger();
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://supplier.example/kassy"), QUrl("https://video.example/ravik")}));
    menu->help->trigger();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Разработчик:");
    EXPECT_EQ(f.boxes[0].text, "Иван Петров\nПочта: dev@example.com");

    // Where the data is, whatever the settings hold.
    menu->about->trigger();
    // The second box in the list; the first is still the developer's. Only the start and the end
    // of the text are fixed, and the end is the working folder.
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[1].caption, "О программе");
    EXPECT_TRUE(f.boxes[1].text.startsWith("Korvalt Ravik_PRO, версия 2.0\n")) << f.boxes[1].text.toStdString();
    EXPECT_TRUE(f.boxes[1].text.endsWith(QDir::toNativeSeparators(f.dir.path()))) << f.boxes[1].text.toStdString();
}

} // namespace
