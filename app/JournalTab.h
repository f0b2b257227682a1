#pragma once

#include <QWidget>

// Tab "Чтение КЛЭФ" of the main window: journal grids.
class JournalTab : public QWidget {
    Q_OBJECT
public:
    explicit JournalTab(QWidget* parent = nullptr);
};
