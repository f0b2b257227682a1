#pragma once

#include <QWidget>

// Report window: previews, prints and exports a prepared report.
class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);
};
