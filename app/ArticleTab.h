#pragma once

#include <QWidget>

// Tab "Кодировка РРО" of the main window: article grid.
class ArticleTab : public QWidget {
    Q_OBJECT
public:
    explicit ArticleTab(QWidget* parent = nullptr);
};
