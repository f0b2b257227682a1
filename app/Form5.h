#pragma once

#include <QWidget>

// Update window: the published version and the update download.
class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(QWidget* parent = nullptr);
};
