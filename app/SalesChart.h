#pragma once

#include "reports/SalesView.h"

#include <QChartView>

#include <vector>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// A small plot of the shown sales amount per day, under the sales filters.
class SalesChart : public QChartView {
    Q_OBJECT
public:
    explicit SalesChart(QWidget* parent = nullptr);

    void setDays(const std::vector<SalesView::DaySum>& days);
    // Points as plotted: x in milliseconds of the local noon of each day, y the amount.
    QList<QPointF> points() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();

    QLineSeries* m_series = nullptr;
    QDateTimeAxis* m_x = nullptr;
    QValueAxis* m_y = nullptr;
};
