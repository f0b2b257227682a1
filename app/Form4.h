#pragma once

#include <QWidget>

// Receipt viewer: the printed text of one receipt.
class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(QWidget* parent = nullptr);
};
