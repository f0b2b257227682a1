// Nothing is lost by one click: the window asks before it deletes the register's articles or ends with changes
// that are neither written nor posted, and shows what runs while a register operation works.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "support/SimProcess.h"

#include "app/ArticleTableModel.h"
#include "app/Form2.h"
#include "app/OperationRunner.h"
#include "app/RegisterList.h"

#include "db/RegisterStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList subCommands(const SimProcess& sim) {
    QStringList out;
    for (const QJsonObject& r : sim.requests()) {
        if (r.value("command").toInt() == 107) {
            out << r.value("fields").toArray().at(0).toString();
        }
    }
    return out;
}

// The user marks a typed cell with Enter, as the grid does.
void typeAndMark(ArticleTableModel* model, int column, int row, const QString& text) {
    model->setText(column, row, text);
    model->setChangeMark(column, row, true);
}

} // namespace

TEST(Confirmations, DeleteAllArticlesAsksNamingTheRegisterAndAWriteCountsAsWritten) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = QStringLiteral("127.0.61.2");
    o.state = QJsonObject{{"identity", "КР00012345"},
                          {"articles", QJsonArray{QJsonObject{{"code", 1}, {"name", QStringLiteral("Хліб")}}}}};
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    Form1* w = f.start().mainWindow();
    ArticleTab* tab = Parts::articleTab(w);
    auto* status = Parts::find<QLabel>(w, "OperationStatus");
    auto* busy = Parts::find<QProgressBar>(w, "BusyIndicator");
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(busy->isVisible());
    QSignalSpy finished(w->runner(), &OperationRunner::finished);

    // No (the default) sends nothing.
    MessageBox::setNextAnswer(false);
    tab->deleteButton()->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "Удалить все артикулы в РРО КР00012345?");
    EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
    EXPECT_FALSE(w->runner()->isBusy());

    // Yes deletes; meanwhile the top panel names the operation and its bar runs.
    tab->deleteButton()->click();
    ASSERT_TRUE(w->runner()->isBusy());
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith("Выполняется: Удалить все Коды")) << status->text().toStdString();
    EXPECT_TRUE(busy->isVisible());
    EXPECT_EQ(busy->maximum(), 0) << "a bar without an end moves by itself";
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(f.boxes.last().text, "ВЫПОЛНЕНО");

    // A write that sent every article leaves nothing to lose: the window closes without a question.
    ArticleTableModel* model = tab->model();
    typeAndMark(model, 0, 1, "7");
    typeAndMark(model, 2, 1, "Сир");
    EXPECT_TRUE(model->hasUnwrittenChanges());
    tab->writeButton()->click();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(f.boxes.last().text, "ВЫПОЛНЕНО");
    EXPECT_FALSE(model->hasUnwrittenChanges());
    sim.stop();
    EXPECT_EQ(subCommands(sim), (QStringList{"D", "P"}));

    const qsizetype asked = f.boxes.size();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(f.boxes.size(), asked);
}

TEST(Confirmations, EndingWithUnwrittenCellsOrUnpostedRegisterEditsAsks) {
    AppFixture f;
    f.addRegister("КР00012345", "LAN", "127.0.61.3");
    Form1* w = f.start().mainWindow();
    QStringList started;
    QStringList connectionsAtStart;
    w->setProgramStarter([&](const QString&, const QStringList& args, const QString&) {
        started = args;
        connectionsAtStart = QSqlDatabase::connectionNames();
        return true;
    });
    ArticleTableModel* model = Parts::articleTab(w)->model();
    RegisterList* registers = f.app->dataForm()->registers();
    MainMenu* menu = Parts::mainMenu(w);

    // Text without a mark (pasted, loaded) is not a change the user made by hand.
    model->setText(0, 1, "1");
    w->close();
    EXPECT_TRUE(f.boxes.isEmpty());
    w->show();

    typeAndMark(model, 3, 1, "19.99");
    registers->setPendingInf("ТОВ «Ява»");
    struct Way {
        const char* name;
        std::function<void()> run;
        QString question;
    };
    const std::vector<Way> ways = {
        {"close", [w] { w->close(); }, "Закрыть программу?"},
        {"Выход", [menu] { menu->exit->trigger(); }, "Закрыть программу?"},
        {"Перезапустить", [menu] { menu->restart->trigger(); }, "Перезапустить программу?"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        f.boxes.clear();
        MessageBox::setNextAnswer(false);
        way.run();
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_EQ(f.boxes[0].text, "Изменённые ячейки таблицы артикулов не записаны в РРО.\n"
                                   "Изменения таблицы РРО не сохранены.\n\n" +
                                       way.question + " Несохранённые изменения будут потеряны.");
        EXPECT_EQ(MessageBox::lastQuestionDefault(), MessageBox::Default::No);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(registers->hasPendingEdits());
    }

    // Yes ends the program; the register edits that were not posted go. The new instance starts only after
    // this one has closed its database.
    menu->restart->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(registers->hasPendingEdits());
    EXPECT_TRUE(started.isEmpty());
    f.app.reset();
    EXPECT_TRUE(started.contains("--workdir"));
    EXPECT_TRUE(connectionsAtStart.isEmpty()) << connectionsAtStart.join(", ").toStdString();
    Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
    EXPECT_TRUE(RegisterStore(db).all()->at(0).inf.isEmpty());
}

TEST(Confirmations, ClosingWithOnlyRegisterEditsAsksToo) {
    AppFixture f;
    f.addRegister("КР00012345", "LAN", "127.0.61.4");
    Form1* w = f.start().mainWindow();
    f.app->dataForm()->registers()->setPendingInf("шапка");
    w->close();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text,
              "Изменения таблицы РРО не сохранены.\n\nЗакрыть программу? Несохранённые изменения будут потеряны.");
    EXPECT_FALSE(w->isVisible());
}
