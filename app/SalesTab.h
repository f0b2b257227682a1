#pragma once

#include "reports/DatePresets.h"
#include "reports/SalesFields.h"

#include <QDate>
#include <QTime>
#include <QWidget>

class GridCopyExport;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class SalesChart;
class SalesRows;

// Tab "Отчёт Продаж" of the main window: the sales grid with the name filter on the left; the instructions, the
// date, code, tax and receipt type filters, "Автосортировка отчёта", "Применить" and a plot of the amount per day on
// the right; a line with the totals of what the grid shows under it.
class SalesTab : public QWidget {
    Q_OBJECT
public:
    explicit SalesTab(QWidget* parent = nullptr);

    void bind(SalesRows* sales);
    // Start-up: the end picker takes the date of the start time and keeps its own time of day.
    void setEndDate(const QDate& date);

    // The pickers' values: their dates at the times of day they keep (00:00:01 and 23:59:59).
    QDateTime fromValue() const;
    QDateTime toValue() const;

    // "Применить": re-runs the sales query with the filters of the right panel.
    void Button4Click();
    // A ready range beside the pickers ("Сегодня" … "Прошлый месяц"): both dates, then "Применить".
    void choosePeriod(DatePresets::Preset preset);
    // Every change of the name box.
    void edt5Change(const QString& text);
    // A click on a column title of the sales grid.
    void dbgrd3TitleClick(int column);

signals:
    // A line for the link trace.
    void traceLine(const QString& line);

private:
    QWidget* buildFilters();
    void showShown();
    void showState();
    void showSortMark();

    SalesRows* m_sales = nullptr;
    QLineEdit* m_edt5 = nullptr;
    QTableView* m_grid = nullptr;
    QStackedWidget* m_gridOrError = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_totals = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_period = nullptr; // the ready ranges
    bool m_settingPeriod = false;
    QLineEdit* m_edt4 = nullptr; // left code box
    QLineEdit* m_edt3 = nullptr; // right code box
    QComboBox* m_tax = nullptr;
    QComboBox* m_kinds = nullptr; // "Тип чека"
    QCheckBox* m_autoSort = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_exportButton = nullptr; // "Экспорт": the rows in view and the totals line
    GridCopyExport* m_gridExport = nullptr;
    SalesChart* m_chart = nullptr;
};
