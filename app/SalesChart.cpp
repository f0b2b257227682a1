#include "SalesChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {
// Many days make a line; a few are better seen as dots on it.
constexpr int kMaxDotted = 62;

qint64 noon(const QDate& day) {
    return QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
}
} // namespace

SalesChart::SalesChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("SalesChart"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(QStringLiteral("Сумма продаж по дням"));

    m_series = new QLineSeries(chart);
    chart->addSeries(m_series);
    m_x = new QDateTimeAxis(chart);
    m_x->setFormat(QStringLiteral("dd-MM-yy"));
    m_x->setTickCount(3);
    m_y = new QValueAxis(chart);
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    m_y->setTickCount(4);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    m_series->attachAxis(m_x);
    m_series->attachAxis(m_y);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    applyFonts();
    setDays({});
}

void SalesChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFonts();
    }
}

// The plot's texts are a little smaller than the widget's own font and follow it ("На весь Экран" scales it).
void SalesChart::applyFonts() {
    if (!m_x || !m_y) {
        return;
    }
    const qreal points = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
    QFont small = font();
    small.setPointSizeF(points * 7 / 9);
    QFont title = font();
    title.setPointSizeF(points * 8 / 9);
    chart()->setTitleFont(title);
    m_x->setLabelsFont(small);
    m_y->setLabelsFont(small);
}

void SalesChart::setDays(const std::vector<SalesView::DaySum>& days) {
    QList<QPointF> points;
    points.reserve(qsizetype(days.size()));
    double top = 0;
    for (const SalesView::DaySum& d : days) {
        // Only drawn: the plot's scale has no need of exact kopecks.
        points.append(QPointF(double(noon(d.day)), double(d.sum.kopecks()) / 100.0));
        top = std::max(top, points.last().y());
    }
    m_series->replace(points);
    m_series->setPointsVisible(points.size() <= kMaxDotted);
    // Nothing to plot: no scale that would name days the filter did not ask for.
    m_x->setVisible(!days.empty());
    m_y->setVisible(!days.empty());
    if (days.empty()) {
        return;
    }
    // The days shown and no other: from the first one's start to the last one's end (the filter's days hold them).
    const QDate first = days.front().day;
    const QDate last = days.back().day;
    m_x->setTickCount(first == last ? 2 : 3);
    m_x->setFormat(first == last ? QStringLiteral("dd-MM-yy hh:mm") : QStringLiteral("dd-MM-yy"));
    m_x->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59)));
    double bottom = 0;
    for (const QPointF& p : points) {
        bottom = std::min(bottom, p.y()); // returns can make a day negative
    }
    // A flat plot still gets a scale of whole numbers; small amounts show their kopecks.
    if (top <= bottom) {
        top = bottom + 100;
    }
    m_y->setLabelFormat(top - bottom < 10 ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    m_y->setRange(bottom, top);
    m_y->applyNiceNumbers();
}

QList<QPointF> SalesChart::points() const {
    return m_series->points();
}
