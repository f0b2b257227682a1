// "проверить РРО" and "Считать Шапку Чека" in the window against the simulator.
#include "AppTestSupport.h"
#include "WindowParts.h"
#include "support/SimProcess.h"

#include "app/DoctorWindow.h"
#include "app/FindRegistersDialog.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/OperationRunner.h"
#include "app/RegisterList.h"
#include "app/RegisterModel.h"
#include "app/RegisterTab.h"
#include "app/WindowContext.h"
#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The number that the fixture's helpers store and look up. The simulated registers that should
// match it are started with the same identity.
const QString kZn = QStringLiteral("КР00012345");

struct IdentityWindow : AppFixture {
    // A short template on purpose: the folder name has 13 characters and the link in it adds 2, so
    // the port name has 15, within the 20 the table allows.
    QTemporaryDir links{QStringLiteral("/tmp/rvXXXXXX")};

    // Stores a register under kZn and must be called before the program starts. It hides the
    // AppFixture function of the same name, which takes the number first: here the three strings
    // are pass, ip and inf, and a mix-up would still compile.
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
    // Reads over a new connection, so it gives what was posted and not what the window is editing.
    // The register must be in the table, as the result is used without a check.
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

// Checks the register and reads its header against a simulator that answers. The read header only
// fills the editor; the database keeps the old one until the row is posted.
TEST(IdentityWindow, LanRegisterShowsItsIdentityAndTheHeaderWaitsForPost) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 1;
    o.lanAddress = QStringLiteral("127.0.22.10");
    // What the simulator reports about itself. The log and the header text expected further down
    // are built from these values.
    o.state = QJsonObject{{"identity", kZn},
                          {"clock", "14-12-26 10:15:30"},
                          {"fmNumber", "ФН4000012345"},
                          {"header", QJsonArray{"ТОВ \"Ромашка\"", "м. Київ", "ПН 123"}}};
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    IdentityWindow f;
    f.addRegister("LAN", o.lanAddress, "старая шапка");
    f.start();
    Form1* w = f.window();
    // The label holds the brand until a check succeeds, and the number read from the register
    // after that.
    EXPECT_EQ(Parts::brandLabel(w)->text(), "Korvalt");

    EXPECT_TRUE(f.clickAndWait(Parts::checkButton(w)));
    EXPECT_EQ(Parts::brandLabel(w)->text(), kZn);
    EXPECT_TRUE(Parts::brandLabel(w)->styleSheet().contains("#008000"))
        << Parts::brandLabel(w)->styleSheet().toStdString();
    const QString log = Parts::memo1(w)->toPlainText();
    EXPECT_TRUE(log.contains("подключить NEWPPO =1"));
    // The clock's date 14-12-26 is logged year first, as 261214.
    EXPECT_TRUE(log.contains("RroTime_62= 261214"));
    EXPECT_TRUE(Parts::checkButton(w)->isEnabled());
    EXPECT_TRUE(f.tab()->grid()->isEnabled());

    EXPECT_TRUE(f.clickAndWait(f.tab()->readHeaderButton()));
    // The three header lines and a fourth made from the fiscal memory number, each ended by CR LF.
    // The text editor keeps plain line feeds, so the carriage returns are taken out for that
    // comparison but must be back in the stored text.
    const QString header = "ТОВ \"Ромашка\"\r\nм. Київ\r\nПН 123\r\nФН ФН4000012345\r\n";
    EXPECT_EQ(f.tab()->infEdit()->toPlainText(), QString(header).remove('\r'));
    EXPECT_TRUE(f.app->dataForm()->registers()->hasPendingEdits()) << "left in edit mode";
    EXPECT_EQ(f.storedInf(), "старая шапка");
    ASSERT_TRUE(f.app->dataForm()->registers()->post());
    EXPECT_EQ(f.storedInf(), header) << "stored with CR LF line ends";
    EXPECT_TRUE(f.boxes.isEmpty());
}

// A register that never answers, so the connect runs until it gives up. The test uses that time to
// show that the window still handles timers and keys, and then that the failure changes neither
// the editor nor the stored header.
TEST(IdentityWindow, SilentRegisterKeepsTheWindowResponsiveAndTheHeader) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 2;
    o.pty = true;
    // The port opens but nothing comes back, which makes the connect wait; a port that doesn't
    // open could fail at once.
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
    // Runs in the window's own event loop during the connect. If the operation has already ended,
    // the text "too late" makes the comparison below fail instead of passing for the wrong reason.
    QTimer::singleShot(300, [&] {
        QTest::sendKeyEvent(QTest::KeyAction::Click, &typed, Qt::Key_unknown, QChar(0x041A), Qt::NoModifier);
        seenWhileBusy = w->runner()->isBusy() ? typed.text() : QStringLiteral("too late");
    });
    bool sawConnecting = false;
    // The grey label lasts only while connecting, so it is checked at the moment of the signal and
    // remembered for later.
    QObject::connect(w->context(), &WindowContext::connectionChanged, w, [&](ConnectionState state, const QString&) {
        if (state == ConnectionState::Connecting) { // the window has applied it by now
            sawConnecting = Parts::brandLabel(w)->text() == "Подключение..." &&
                            Parts::brandLabel(w)->styleSheet().contains("#808080");
        }
    });
    // Made before the click, so the end of the operation can't be missed.
    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    MessageBox::setNextAnswer(false); // no "Диагностика" this time
    Parts::checkButton(w)->click();
    ASSERT_TRUE(w->runner()->isBusy());
    ASSERT_TRUE(finished.wait(30000));
    // The question may come a little after finished, so the test waits for the box instead of
    // expecting it at once.
    QTRY_COMPARE(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, "РРО КР00012345 не отвечает. Выполнить диагностику подключения?");
    // The default is No, so pressing Enter by reflex doesn't start a diagnosis.
    EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
    EXPECT_FALSE(w->runner()->isBusy());
    f.boxes.clear();
    EXPECT_EQ(seenWhileBusy, QString(QChar(0x041A)));
    EXPECT_TRUE(sawConnecting) << "\"Подключение...\" in grey while connecting";
    // At 20 ms a tick, more than 50 ticks mean over a second with the event loop running. A
    // blocked window would give hardly any.
    EXPECT_GT(ticks, 50) << "the connect of a silent register takes seconds";
    EXPECT_EQ(Parts::brandLabel(w)->text(), "Нет подключения");
    EXPECT_TRUE(Parts::brandLabel(w)->styleSheet().contains("#ff0000"));

    // The second command fails in its own way: one plain error box, with no offer of a diagnosis.
    EXPECT_TRUE(f.clickAndWait(f.tab()->readHeaderButton()));
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "НЕТ Связи с РРО");
    EXPECT_EQ(f.boxes[0].icon, MessageBox::Icon::Critical);
    // The editor shows a line feed where the database has CR LF, so the same unchanged header is
    // compared in two forms.
    EXPECT_EQ(f.tab()->infEdit()->toPlainText(), "старая шапка\n");
    EXPECT_FALSE(f.app->dataForm()->registers()->hasPendingEdits());
    EXPECT_EQ(f.storedInf(), "старая шапка\r\n");
}

// A register row typed but not posted is not checked with the stored settings it replaces: the user is told to
// post it first, and nothing is started.
TEST(IdentityWindow, AnUnpostedRegisterRowIsNotChecked) {
    const struct {
        const char* what;
        bool newRow;
    } cases[] = {{"a new row", true}, {"an edited row", false}};
    for (const auto& c : cases) {
        // A new window for each case, so the pending row of one can't affect the next.
        IdentityWindow f;
        f.addRegister("COM3", "115200", {});
        f.start();
        Form1* w = f.window();
        RegisterList* registers = f.app->dataForm()->registers();
        RegisterModel* m = registers->model();
        // A new row is added beside the stored register, while the other case changes the stored
        // row itself. Both stay unposted.
        const int row = c.newRow ? registers->insert() : registers->activeRow();
        if (c.newRow) {
            m->setData(m->index(row, m->znColumn()), QStringLiteral("КР00099999"));
        }
        m->setData(m->index(row, m->passColumn()), QStringLiteral("LAN"));
        m->setData(m->index(row, m->ipColumn()), QStringLiteral("127.0.91.41"));
        // The button isn't greyed out for an unposted row; the refusal comes on the click, with a
        // text that says what to do.
        ASSERT_TRUE(Parts::checkButton(w)->isEnabled()) << c.what;
        Parts::checkButton(w)->click();
        EXPECT_FALSE(w->runner()->isBusy()) << c.what;
        ASSERT_EQ(f.boxes.size(), 1) << c.what;
        EXPECT_EQ(f.boxes[0].caption, "Ravik");
        EXPECT_TRUE(f.boxes[0].text.contains("сохраните строку РРО (✔)")) << f.boxes[0].text.toStdString();
        // A remark about the speed would mean that the settings were judged, when the row should
        // have been turned away before that.
        EXPECT_FALSE(f.boxes[0].text.contains("Скорость")) << f.boxes[0].text.toStdString();
        EXPECT_EQ(Parts::brandLabel(w)->text(), "Korvalt") << c.what;

        f.boxes.clear();
        // False is the expected result: nothing started, so nothing was locked. The header command
        // must refuse the row just as the check does.
        EXPECT_FALSE(f.clickAndWait(f.tab()->readHeaderButton())) << c.what;
        ASSERT_EQ(f.boxes.size(), 1) << c.what;
        EXPECT_TRUE(f.boxes[0].text.contains("сохраните строку РРО (✔)")) << f.boxes[0].text.toStdString();
    }
}

// A failed check offers "Диагностика"; its checks name the closed port and say what to do.
TEST(IdentityWindow, AFailedCheckOffersDiagnosis) {
    IdentityWindow f;
    f.addRegister("LAN", "127.0.91.40", {}); // nothing listens there
    f.start();
    Form1* w = f.window();
    // Set before the click because the offer is answered as soon as the check fails.
    MessageBox::setNextAnswer(true);
    Parts::checkButton(w)->click();
    // The window is made only after the connect has failed and the offer was accepted, hence the
    // long limit.
    QTRY_VERIFY_WITH_TIMEOUT(w->findChild<DoctorWindow*>() != nullptr, 20000);
    DoctorWindow* doctor = w->findChild<DoctorWindow*>();
    QTRY_VERIFY(doctor->isVisible());
    const QString report = doctor->reportText();
    // The report opens with the register and its settings, so it can be understood away from the
    // program.
    EXPECT_TRUE(report.startsWith("РРО КР00012345: LAN 127.0.91.40\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("2. ✘ 127.0.91.40: порт 5999 закрыт (отказано в соединении)\n   Что делать: "))
        << report.toStdString();
    // One failure, one box: the failure, what to check, and the offer, with the error icon.
    ASSERT_EQ(f.boxes.size(), 1);
    const QString text = f.boxes[0].text;
    EXPECT_EQ(f.boxes[0].caption, "Korvalt");
    EXPECT_EQ(f.boxes[0].icon, MessageBox::Icon::Critical);
    EXPECT_TRUE(text.startsWith("Ошибка подключения #")) << text.toStdString();
    EXPECT_TRUE(text.contains("Проверьте адрес РРО «127.0.91.40»")) << text.toStdString();
    EXPECT_TRUE(text.contains("порт 5999")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n\r\nВыполнить диагностику подключения?")) << text.toStdString();
    // The diagnosis may still be running; the fixture isn't taken down until the runner is idle.
    w->runner()->waitIdle();
}

} // namespace

namespace {

// "Найти РРО": a register on a port and one on an address are found and added; one already in the table is not.
TEST(IdentityWindow, FindRegistersAddsWhatItFound) {
    // Two simulators at once, one on a serial port and one on a network address. Only the second
    // has its number in the table already.
    SimProcess serial;
    SimProcess::Options so;
    so.variant = 0;
    so.pty = true;
    so.state = QJsonObject{{"identity", "КР00000031"}};
    ASSERT_TRUE(serial.start(so)) << serial.error().toStdString();
    SimProcess lan;
    SimProcess::Options lo;
    lo.variant = 1;
    lo.lanAddress = QStringLiteral("127.0.91.52");
    lo.state = QJsonObject{{"identity", kZn}};
    ASSERT_TRUE(lan.start(lo)) << lan.error().toStdString();

    IdentityWindow f;
    f.addRegister("LAN", "127.0.91.52", {});
    f.start();
    Form1* w = f.window();
    f.tab()->findButton()->click();
    auto* dialog = w->findChild<FindRegistersDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString port = f.shortPort(serial);
    // Replaces the ports offered for the search, so it tries just the simulator's and not those of
    // the machine.
    dialog->setPorts({port});
    // Four addresses, of which one has a simulator; the others must give no entry.
    dialog->rangeEdit()->setText("127.0.91.50-127.0.91.53");
    QSignalSpy ended(dialog, &FindRegistersDialog::searchEnded);
    dialog->searchButton()->click();
    ASSERT_TRUE(ended.wait(30000));
    ASSERT_EQ(dialog->foundList()->count(), 2) << dialog->statusText().toStdString();
    // The serial register comes first in the list, with the port, speed and variant at which it
    // answered.
    EXPECT_EQ(dialog->foundList()->item(0)->text(), QStringLiteral("КР00000031 — %1 115200, вариант 0").arg(port));
    EXPECT_EQ(dialog->foundList()->item(1)->text(), "КР00012345 — LAN 127.0.91.52, вариант 1 (уже в таблице РРО)");
    dialog->addButton()->click();
    // Two were found but one added: the register marked as already in the table is passed over.
    EXPECT_EQ(dialog->statusText(), "Добавлено РРО: 1");
    Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
    ASSERT_TRUE(RegisterStore(db).findByZn("КР00000031")->has_value());
    // The port name found is stored in the pass field, where a network register has "LAN".
    EXPECT_EQ(RegisterStore(db).findByZn("КР00000031")->value().pass, port);
    EXPECT_EQ(RegisterStore(db).all()->size(), 2);
    EXPECT_EQ(f.app->dataForm()->registers()->model()->rowCount(), 2) << "the grid follows";
}

} // namespace
