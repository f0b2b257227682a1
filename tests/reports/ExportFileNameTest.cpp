/*
 * Checks how an export file name is proposed and how the user's part is taken back out of it.
 * propose() adds the date and, while that name is taken, a number from 2 up; baseOf() removes
 * both, so a remembered name does not collect dates.
 */
#include "reports/ExportFileName.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(ExportFileNameTest, TheDateOnceThenANumberWhileTheNameIsTaken) {
    const QDate date(2026, 12, 16);
    struct Case {
        QString base;
        QSet<QString> taken;
        QString want;
    } cases[] = {
        {"Отчёт", {}, "Отчёт (16-12-26).pdf"},
        {"Отчёт", {"Отчёт (16-12-26).pdf"}, "Отчёт (16-12-26) 2.pdf"},
        {"Отчёт", {"Отчёт (16-12-26).pdf", "Отчёт (16-12-26) 2.pdf"}, "Отчёт (16-12-26) 3.pdf"},
        {"Отчёт", {"Отчёт (16-12-26).rtf"}, "Отчёт (16-12-26).pdf"}, // another format's file is no clash
        {"Продажи марта", {}, "Продажи марта (16-12-26).pdf"},
    };
    for (const Case& c : cases) {
        // The callback receives the full name with its extension, and a set plays the folder, so
        // no files are needed.
        const QString got =
            ExportFileName::propose(c.base, date, ".pdf", [&c](const QString& name) { return c.taken.contains(name); });
        EXPECT_EQ(got, c.want) << c.base.toStdString();
    }
}

TEST(ExportFileNameTest, TheKeptNameLosesTheDateAndNumberItWasGiven) {
    // A name that is nothing but a date stays whole, since removing the date would leave no name.
    struct Case {
        QString chosen, base;
    } cases[] = {
        {"Отчёт (16-12-26)", "Отчёт"},
        {"Отчёт (16-12-26) 2", "Отчёт"},
        {"Отчёт (15-12-26) (16-12-26)", "Отчёт"}, // a name of the old kind, dated twice
        {"Продажи", "Продажи"},
        {"Отчёт 2", "Отчёт 2"}, // a number alone is the user's own
        {"(16-12-26)", "(16-12-26)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportFileName::baseOf(c.chosen), c.base) << c.chosen.toStdString();
    }
}

} // namespace
