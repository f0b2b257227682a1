#pragma once

#include <QWidget>

class QTimer;

// The report window's busy indicator: a ring of dots that turns while the report is being prepared or written,
// and stands still otherwise.
class BusyWheel : public QWidget {
    Q_OBJECT
public:
    explicit BusyWheel(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const;

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    int m_step = 0;
};
