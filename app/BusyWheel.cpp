/*
 * Draws a ring of dots that appears to turn while a timer runs. Each tick moves the leading dot
 * one place and requests a repaint; the painting takes each dot's opacity from its distance behind
 * the leader, or one pale value when the timer is stopped.
 */
#include "BusyWheel.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kDots = 12;
}

BusyWheel::BusyWheel(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("BusyWheel"));
    setFixedSize(sizeHint());
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kDots;
        update();
    });
}

void BusyWheel::start() {
    m_timer->start();
    update();
}

void BusyWheel::stop() {
    m_timer->stop();
    m_step = 0;
    update();
}

bool BusyWheel::isSpinning() const {
    return m_timer->isActive();
}

void BusyWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0 - 3;
    const QColor base = palette().color(QPalette::WindowText);
    for (int i = 0; i < kDots; ++i) {
        // Still: every dot pale; turning: the dots fade behind the leading one.
        const int age = (m_step - i + kDots) % kDots;
        QColor c = base;
        // At step 2, dot 5 has age (2 - 5 + 12) % 12 = 9, so its opacity is 1 - 0.8 * 9 / 11,
        // about 0.35; the oldest dot keeps 0.2.
        c.setAlphaF(isSpinning() ? 1.0 - 0.8 * age / double(kDots - 1) : 0.25);
        const double a = 2 * M_PI * i / kDots;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(radius * std::sin(a), -radius * std::cos(a)), 2.2, 2.2);
    }
}
