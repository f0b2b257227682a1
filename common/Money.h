#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// An amount of money as whole kopecks. Sums of thousands of lines stay exact: the sales view, the reports and the
// journal audit all add money through this type, never in double (0.1 + 0.2 is not 0.3 there).
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromKopecks(qint64 kopecks) { return Money(kopecks); }
    // A stored floating-point amount (sum_pr) to the nearest kopeck: the register wrote it with two decimals.
    static Money fromDouble(double value);
    // "12.50", "-3.00", "12.5", "7": optional sign, digits, "." and at most two decimals; blanks around allowed.
    static std::optional<Money> parse(QStringView text);
    // The amount that a receipt's text begins with ("1002.66 Готівка", "-25.00 10.00 T"); empty when the first
    // word is not an amount ("АН", a payment name alone, an empty text).
    static std::optional<Money> leading(QStringView text);

    constexpr qint64 kopecks() const { return m_kopecks; }
    constexpr bool isZero() const { return m_kopecks == 0; }
    // "1357.72", "-0.05", "0.00": a dot and two decimals, no thousands separator.
    QString text() const;
    // For people: thousands apart with a thin space ("202 034.39").
    QString grouped() const;

    constexpr Money& operator+=(Money o) {
        m_kopecks += o.m_kopecks;
        return *this;
    }
    constexpr Money& operator-=(Money o) {
        m_kopecks -= o.m_kopecks;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_kopecks + b.m_kopecks); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_kopecks - b.m_kopecks); }
    constexpr Money operator-() const { return Money(-m_kopecks); }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 kopecks) : m_kopecks(kopecks) {}
    qint64 m_kopecks = 0;
};

// A quantity as whole thousandths (qty_pr carries three decimals).
namespace Quantity {
qint64 fromDouble(double value);
QString text(qint64 thousandths);
} // namespace Quantity
