#include "app/DateEdit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DateEditTest, ADateTypedDigitByDigitFillsThePartsInTurn) {
    struct Case {
        const char* keys;
        QDate want;
    } cases[] = {
        {"16122026", QDate(2026, 12, 16)}, {"05032024", QDate(2024, 3, 5)},
        {"532024", QDate(2024, 3, 5)},   // a day of 4 to 9 and a month of 2 to 9 need no second digit
        {"1-2-2025", QDate(2025, 2, 1)}, // a separator ends a part
        {"1.2.2025", QDate(2025, 2, 1)},   {"31022024", QDate(2024, 2, 29)}, // a day the month has not: its last
        {"3104", QDate(2020, 4, 30)},                                        // the year left as it was
        {"1012", QDate(2020, 12, 10)},
    };
    for (const Case& c : cases) {
        DateEdit edit(QDate(2020, 1, 1));
        edit.setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        edit.setCurrentSection(QDateTimeEdit::DaySection);
        // Nothing selected first: the cursor merely stands in the day.
        edit.setSelectedSection(QDateTimeEdit::NoSection);
        for (const char* k = c.keys; *k; ++k) {
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(QChar(*k)), Qt::NoModifier);
        }
        EXPECT_EQ(edit.date(), c.want) << c.keys;
    }
}

TEST(DateEditTest, TypingInTheMiddleReplacesThatPartOnly) {
    DateEdit edit(QDate(2020, 1, 15));
    edit.setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    edit.setCurrentSection(QDateTimeEdit::MonthSection);
    for (const char* k : {"1", "1"}) {
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString::fromLatin1(k), Qt::NoModifier);
    }
    EXPECT_EQ(edit.date(), QDate(2020, 11, 15));
    EXPECT_EQ(edit.currentSection(), QDateTimeEdit::YearSection) << "on to the year";
}

} // namespace
