// The sales plot's date scale stays on the days it shows; an empty result has no scale at all.
#include "app/SalesChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

// Takes the sum in whole kopecks, so 250 stands for 2.50.
SalesView::DaySum day(const QDate& d, qint64 kopecks) {
    SalesView::DaySum s;
    s.day = d;
    s.sum = Money::fromKopecks(kopecks);
    return s;
}

} // namespace

TEST(SalesChart, TheDateScaleCoversTheShownDaysOnly) {
    SalesChart chart;
    // An empty axis list gives null here, and so does an axis of another class, so the ASSERT
    // below stops the test before either pointer is used.
    auto* x = qobject_cast<QDateTimeAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    const struct {
        const char* what;
        std::vector<SalesView::DaySum> days;
        QDate first, last;
    } cases[] = {
        {"a month", {day({2026, 11, 16}, 100), day({2026, 12, 16}, 250)}, {2026, 11, 16}, {2026, 12, 16}},
        {"one day", {day({2026, 12, 16}, 100)}, {2026, 12, 16}, {2026, 12, 16}},
    };
    // One chart takes both cases in turn, so the second also shows that the wider range and the
    // extra point of the first are gone.
    for (const auto& c : cases) {
        chart.setDays(c.days);
        EXPECT_TRUE(x->isVisible()) << c.what;
        EXPECT_TRUE(y->isVisible()) << c.what;
        EXPECT_EQ(x->min(), QDateTime(c.first, QTime(0, 0))) << c.what;
        // The last day counts in full: a single day runs from 00:00:00 to 23:59:59, so the scale
        // has a width even when first and last are the same date.
        EXPECT_EQ(x->max(), QDateTime(c.last, QTime(23, 59, 59))) << c.what;
        EXPECT_EQ(chart.points().size(), qsizetype(c.days.size())) << c.what;
    }
    // The axes are visible from the loop above, so this checks that they are hidden again.
    chart.setDays({});
    EXPECT_FALSE(x->isVisible()) << "no scale for an empty result";
    EXPECT_FALSE(y->isVisible());
    EXPECT_TRUE(chart.points().isEmpty());

    // The plot's texts follow the widget's font, as "На весь Экран" scales it.
    const qreal labels = x->labelsFont().pointSizeF();
    QFont big = chart.font();
    big.setPointSizeF(chart.font().pointSizeF() * 2);
    chart.setFont(big);
    EXPECT_DOUBLE_EQ(x->labelsFont().pointSizeF(), labels * 2);
    EXPECT_DOUBLE_EQ(chart.chart()->titleFont().pointSizeF(), big.pointSizeF() * 8 / 9);
}
