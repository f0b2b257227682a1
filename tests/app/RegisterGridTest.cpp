#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/DbNavigator.h"
#include "app/Form2.h"
#include "app/RegisterList.h"
#include "app/RegisterModel.h"

#include "db/RegisterStore.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Key by key, as a person types; Cyrillic has to go one key event at a time.
void type(const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// The cells' lists only offer starting points: text that matches none of them is typed like anywhere else.
TEST(RegisterGrid, FactoryNumberAndAddressAreTypedKeyByKey) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    RegisterTab* tab = Parts::registerTab(w);
    Parts::pages(w)->setCurrentWidget(tab);
    RegisterModel* model = f.app->dataForm()->registers()->model();
    QTableView* grid = tab->grid();

    tab->navigator()->button(DbNavigator::Action::Insert)->click();
    ASSERT_EQ(model->rowCount(), 1);
    type(QStringLiteral("КР00012345"));
    EXPECT_EQ(model->text(0, model->znColumn()), QStringLiteral("КР00012345"));

    // A key pressed on the grid opens the cell's editor with that key.
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, model->passColumn()));
    type(QStringLiteral("LAN"));
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, model->ipColumn()));
    type(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(model->text(0, model->ipColumn()), QStringLiteral("127.0.0.1"));

    tab->navigator()->button(DbNavigator::Action::Post)->click();
    Database db(DatabaseConfig::fromWorkingFolder(f.dir.path()));
    const auto stored = RegisterStore(db).all();
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->size(), 1);
    EXPECT_EQ(stored->at(0).zn, QStringLiteral("КР00012345"));
    EXPECT_EQ(stored->at(0).pass, QStringLiteral("LAN"));
    EXPECT_EQ(stored->at(0).ip, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(f.boxes.isEmpty());
}
