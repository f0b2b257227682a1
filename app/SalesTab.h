#pragma once

#include <QWidget>

// Tab "Отчёт Продаж" of the main window: sales view.
class SalesTab : public QWidget {
    Q_OBJECT
public:
    explicit SalesTab(QWidget* parent = nullptr);
};
