// The PC registration commands in the window: the register grid's context menu, the runner, the boxes.
#include "AppTestSupport.h"
#include "WindowParts.h"
#include "support/WebRegister.h"

#include "app/Form2.h"
#include "app/OperationRunner.h"
#include "app/RegisterList.h"
#include "app/WebAdminCommands.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct WebAdminWindow : AppFixture {
    Form1* window() const { return app->mainWindow(); }
    QTableView* grid() const { return Parts::registerTab(window())->grid(); }

    // A right click on the row of this register: the row becomes active and the context menu opens.
    QMenu* rightClick(const QString& zn) {
        const QAbstractItemModel* model = grid()->model();
        // Looks for the first cell showing the number and uses its centre, so the column's place
        // in the grid does not matter.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int col = 0; col < model->columnCount(); ++col) {
                if (model->index(row, col).data().toString() == zn) {
                    const QPoint at = grid()->visualRect(model->index(row, col)).center();
                    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, at);
                    // QTest's press and release bring no context menu event, so it is sent by
                    // hand. sendEvent() returns only once it is handled, so the menu has to open
                    // without blocking.
                    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid()->viewport()->mapToGlobal(at));
                    QApplication::sendEvent(grid()->viewport(), &event);
                    QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, at);
                    return window()->findChild<WebAdminCommands*>()->contextMenu();
                }
            }
        }
        // A missing row is a recorded failure and a null result, so a caller that uses the menu
        // must check it first.
        ADD_FAILURE() << "no row " << zn.toStdString();
        return nullptr;
    }
};

TEST(WebAdminWindow, TheRegisterGridOffersTheCommandsForLanRegistersAndRunsThemOnTheRunner) {
    WebRegister web(QStringLiteral("127.0.20.1"));
    WebAdminWindow f;
    f.addRegister("КР00012345", "LAN", "127.0.20.1");
    f.addRegister("КР00054321", "COM3", "115200");
    f.start();
    Form1* w = f.window();
    MainMenu* menu = Parts::mainMenu(w);
    auto* commands = w->findChild<WebAdminCommands*>();
    ASSERT_NE(commands, nullptr);
    PcRegistration::Options options;
    // The test server's own port replaces the default, so the options must be set before a command
    // is triggered.
    options.port = web.server.port();
    commands->setOptions(options);

    EXPECT_FALSE(menu->setupMenu->menuAction()->isVisible()) << "the menu \"Настройка\" stays hidden";
    // The serial register is clicked first. Its menu holds the same two actions, but registration
    // is disabled.
    QMenu* popup = f.rightClick("КР00054321");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->actions(), QList<QAction*>({menu->registerPc, menu->unregisterPc}));
    EXPECT_EQ(f.app->dataForm()->registers()->activeRegister().zn, "КР00054321");
    EXPECT_FALSE(menu->registerPc->isEnabled()) << "a serial register has no web service";
    popup->close();

    // The menu pointer from the first click is used again to close this one, which counts on
    // contextMenu() handing out the same object each time.
    f.rightClick("КР00012345");
    EXPECT_EQ(f.app->dataForm()->registers()->activeRegister().zn, "КР00012345");
    EXPECT_TRUE(menu->registerPc->isEnabled());
    EXPECT_TRUE(menu->unregisterPc->isEnabled());
    popup->close();

    menu->registerPc->trigger();
    // The runner must be busy as soon as trigger() returns, and while it is, the other command is
    // disabled.
    EXPECT_TRUE(w->runner()->isBusy());
    EXPECT_FALSE(menu->unregisterPc->isEnabled()) << "one register operation at a time";
    // waitIdle() waits for the operation; processEvents() then delivers what it queued for the
    // window, so the boxes and the log are checked only after both.
    w->runner()->waitIdle();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, WebRegister::whiteList());
    EXPECT_TRUE(Parts::richEdit1(w)->toPlainText().contains("Get запрос /cgi/proc/register "));
    EXPECT_TRUE(menu->registerPc->isEnabled());

    // The register refuses the request: the error box first, then the table.
    web.registerStatus = 500;
    // Clears the first command's box, so the two counted below belong to this command alone.
    f.boxes.clear();
    menu->unregisterPc->trigger();
    w->runner()->waitIdle();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[0].caption, "Ошибка");
    EXPECT_EQ(f.boxes[0].text, "Нет связи с РРО. Проверте настройки");
    EXPECT_EQ(f.boxes[0].icon, MessageBox::Icon::Critical);
    EXPECT_EQ(f.boxes[1].caption, "Ravik");
    EXPECT_EQ(f.boxes[1].text, WebRegister::whiteList());
    // The server's list is not cleared between the commands, so the 2 covers the whole test.
    EXPECT_EQ(web.targets().count("/cgi/proc/register?clear"), 2);
}

// Nothing listens at the register's address: both requests fail, and that one failure is one error box that
// says what to check.
TEST(WebAdminWindow, NothingListeningIsOneErrorBox) {
    WebAdminWindow f;
    f.addRegister("КР00012345", "LAN", "127.0.20.9");
    f.start();
    auto* commands = f.window()->findChild<WebAdminCommands*>();
    PcRegistration::Options options;
    options.port = 5998; // closed on 127.0.20.9
    commands->setOptions(options);
    // Calls the command directly, without the menu; true means it started, not that the register
    // answered.
    ASSERT_TRUE(commands->registerPc());
    f.window()->runner()->waitIdle();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ошибка");
    EXPECT_EQ(f.boxes[0].icon, MessageBox::Icon::Critical);
    // The short message comes first, then a blank line, then advice that names the address and
    // port that were tried.
    EXPECT_TRUE(f.boxes[0].text.startsWith("Нет связи с РРО. Проверте настройки\r\n\r\n"))
        << f.boxes[0].text.toStdString();
    EXPECT_TRUE(f.boxes[0].text.contains("Проверьте адрес РРО «127.0.20.9»")) << f.boxes[0].text.toStdString();
    EXPECT_TRUE(f.boxes[0].text.contains("порт 5998")) << f.boxes[0].text.toStdString();
}

TEST(WebAdminWindow, ClosingTheProgramEndsTheWaitOnASilentRegister) {
    HttpTestServer silent([](const HttpTestServer::Request&) { return HttpTestServer::Response{.silent = true}; });
    ASSERT_TRUE(silent.listen(QStringLiteral("127.0.20.8")));
    WebAdminWindow f;
    f.addRegister("КР00012345", "LAN", "127.0.20.8");
    f.start();
    auto* commands = f.window()->findChild<WebAdminCommands*>();
    PcRegistration::Options options;
    options.port = silent.port();
    // Far beyond the test's time-out: only the closing can end the wait.
    options.limits.deadlineMs = options.limits.silenceMs = 600000;
    commands->setOptions(options);
    ASSERT_TRUE(commands->registerPc());
    // The request must have reached the server before the program closes; otherwise there would be
    // no wait to cut short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.requests().size() == 1; }, 5000));

    // Destroys the program while the request is pending. This has to return without the 600000 ms
    // (10 minutes) running out and without an error box; boxes belongs to the fixture and can
    // still be read.
    f.app.reset();
    EXPECT_TRUE(f.boxes.isEmpty());
}

} // namespace
