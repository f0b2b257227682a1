// "проверить РРО" and "Считать Шапку Чека" in the window against the simulator.
#include "AppTestSupport.h"
#include "WindowParts.h"
#include "support/SimProcess.h"

#include "app/Form1.h"
#include "app/Form2.h"
#include "app/OperationRunner.h"
#include "app/RegisterList.h"
#include "app/RegisterTab.h"
#include "app/WindowContext.h"
#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kZn = QStringLiteral("КР00012345");

struct IdentityWindow : AppFixture {
    QTemporaryDir links{QStringLiteral("/tmp/rvXXXXXX")};

    void addRegister(const QString& pass, const QString& ip, const QString& inf) {
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        ASSERT_TRUE(db.open().ok());
        RegisterRow row;
        row.zn = kZn;
        row.pass = pass;
        row.ip = ip;
        row.inf = inf;
        ASSERT_TRUE(RegisterStore(db).add(row));
    }
    QString storedInf() {
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        return RegisterStore(db).findByZn(kZn).value()->inf;
    }
    // Port names in the register table are at most 20 characters long.
    QString shortPort(const SimProcess& sim) {
        const QString link = links.filePath("p");
        EXPECT_TRUE(QFile::link(sim.ptyPath(), link));
        return link;
    }
    Form1* window() const { return app->mainWindow(); }
    RegisterTab* tab() const { return Parts::registerTab(window()); }

    // Clicks and lets the window run until the operation ended; returns whether the register commands and the
    // register choice were locked while it ran.
    bool clickAndWait(QPushButton* button) {
        EXPECT_TRUE(button->isEnabled());
        button->click();
        const bool locked = window()->runner()->isBusy() && !Parts::checkButton(window())->isEnabled() &&
                            !tab()->readHeaderButton()->isEnabled() &&
                            !Parts::registerSelector(window())->isEnabled() && !tab()->grid()->isEnabled();
        window()->runner()->waitIdle();
        QCoreApplication::processEvents();
        return locked;
    }
};

TEST(IdentityWindow, LanRegisterShowsItsIdentityAndTheHeaderWaitsForPost) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 1;
    o.lanAddress = QStringLiteral("127.0.22.10");
    o.state = QJsonObject{{"identity", kZn},
                          {"clock", "14-12-26 10:15:30"},
                          {"fmNumber", "ФН4000012345"},
                          {"header", QJsonArray{"ТОВ \"Ромашка\"", "м. Київ", "ПН 123"}}};
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    IdentityWindow f;
    f.addRegister("LAN", o.lanAddress, "старая шапка");
    f.start();
    Form1* w = f.window();
    EXPECT_EQ(Parts::brandLabel(w)->text(), "Korvalt");

    EXPECT_TRUE(f.clickAndWait(Parts::checkButton(w)));
    EXPECT_EQ(Parts::brandLabel(w)->text(), kZn);
    EXPECT_TRUE(Parts::brandLabel(w)->styleSheet().contains("#008000"))
        << Parts::brandLabel(w)->styleSheet().toStdString();
    const QString log = Parts::memo1(w)->toPlainText();
    EXPECT_TRUE(log.contains("подключить NEWPPO =1"));
    EXPECT_TRUE(log.contains("RroTime_62= 261214"));
    EXPECT_TRUE(Parts::checkButton(w)->isEnabled());
    EXPECT_TRUE(f.tab()->grid()->isEnabled());

    EXPECT_TRUE(f.clickAndWait(f.tab()->readHeaderButton()));
    const QString header = "ТОВ \"Ромашка\"\r\nм. Київ\r\nПН 123\r\nФН ФН4000012345\r\n";
    EXPECT_EQ(f.tab()->infEdit()->toPlainText(), QString(header).remove('\r'));
    EXPECT_TRUE(f.app->dataForm()->registers()->hasPendingEdits()) << "left in edit mode";
    EXPECT_EQ(f.storedInf(), "старая шапка");
    ASSERT_TRUE(f.app->dataForm()->registers()->post());
    EXPECT_EQ(f.storedInf(), header) << "stored with CR LF line ends";
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(IdentityWindow, SilentRegisterKeepsTheWindowResponsiveAndTheHeader) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 2;
    o.pty = true;
    o.silent = true;
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    IdentityWindow f;
    f.addRegister(f.shortPort(sim), "115200", "старая шапка\r\n");
    f.start();
    Form1* w = f.window();

    // While the connect waits on the register, timers fire and typed keys arrive.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QLineEdit typed;
    typed.show();
    QString seenWhileBusy;
    QTimer::singleShot(300, [&] {
        QTest::sendKeyEvent(QTest::KeyAction::Click, &typed, Qt::Key_unknown, QChar(0x041A), Qt::NoModifier);
        seenWhileBusy = w->runner()->isBusy() ? typed.text() : QStringLiteral("too late");
    });
    bool sawConnecting = false;
    QObject::connect(w->context(), &WindowContext::connectionChanged, w, [&](ConnectionState state, const QString&) {
        if (state == ConnectionState::Connecting) { // the window has applied it by now
            sawConnecting = Parts::brandLabel(w)->text() == "Подключение..." &&
                            Parts::brandLabel(w)->styleSheet().contains("#808080");
        }
    });
    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    Parts::checkButton(w)->click();
    ASSERT_TRUE(w->runner()->isBusy());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(seenWhileBusy, QString(QChar(0x041A)));
    EXPECT_TRUE(sawConnecting) << "\"Подключение...\" in grey while connecting";
    EXPECT_GT(ticks, 50) << "the connect of a silent register takes seconds";
    EXPECT_EQ(Parts::brandLabel(w)->text(), "Нет подключения");
    EXPECT_TRUE(Parts::brandLabel(w)->styleSheet().contains("#ff0000"));

    EXPECT_TRUE(f.clickAndWait(f.tab()->readHeaderButton()));
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "НЕТ Связи с РРО");
    EXPECT_EQ(f.tab()->infEdit()->toPlainText(), "старая шапка\n");
    EXPECT_FALSE(f.app->dataForm()->registers()->hasPendingEdits());
    EXPECT_EQ(f.storedInf(), "старая шапка\r\n");
}

} // namespace
