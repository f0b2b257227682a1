/*
 * Replaces the date editor's handling of typed digits with its own. Key presses are sorted into
 * digits, separators and the rest; digits collect in a buffer for the current part, and each one
 * that makes a usable value sets a complete, valid date at once. The buffer is dropped when the
 * part changes, on a click, on focus and on other keys, so a part always starts afresh.
 */
#include "DateEdit.h"

#include <QKeyEvent>

#include <algorithm>

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {}

int DateEdit::widthOf(Section section) const {
    if (section == YearSection && !displayFormat().contains(QLatin1String("yyyy"))) {
        return 2;
    }
    return section == YearSection ? 4 : 2;
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    m_typed.clear();
    m_wantedDay = 0;
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    m_typed.clear();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Shift and the numeric keypad still count as plain typing; combinations with Ctrl or Alt go
    // to the base class.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        typeDigit(text[0].digitValue());
        return;
    }
    if (plain && text.size() == 1 && QStringView(u"-./,").contains(text[0])) {
        moveOn();
        return;
    }
    m_typed.clear();
    QDateEdit::keyPressEvent(event);
}

void DateEdit::typeDigit(int digit) {
    const Section section = currentSection();
    if (section != DaySection && section != MonthSection && section != YearSection) {
        return;
    }
    if (section != m_typedSection) {
        m_typed.clear();
        m_typedSection = section;
    }
    m_typed += QChar(u'0' + digit);
    const int width = widthOf(section);
    const int value = m_typed.toInt();
    // A first digit that no second one can follow ends the part at once: day 4 to 9, month 2 to 9.
    const bool full =
        m_typed.size() >= width ||
        (m_typed.size() == 1 && ((section == DaySection && digit > 3) || (section == MonthSection && digit > 1)));
    QDate d = date();
    int year = d.year();
    int month = d.month();
    // The typed day outlives its clamping: 31 typed while the month is April shows 30, and typing
    // 5 for the month then brings 31 May.
    int day = m_wantedDay > 0 ? m_wantedDay : d.day();
    // A leading 0 changes nothing and waits for the next digit: 0 then 4 gives 4.
    bool change = value > 0;
    switch (section) {
    case DaySection:
        day = value;
        if (value > 0) {
            m_wantedDay = value;
        }
        break;
    case MonthSection:
        // 1 sets January at once, and a following 5 makes 15, which is held at 12.
        month = std::clamp(value, 1, 12);
        break;
    default:
        // A year counts once all its digits are in; two of them mean this century.
        year = width == 2 ? 2000 + value : value;
        // A half-typed year such as 20 of 2024 is not applied, so the date never jumps to the year
        // 20.
        change = full && year > 0;
        break;
    }
    if (change) {
        const int last = QDate(year, month, 1).daysInMonth();
        setDate(QDate(year, month, std::clamp(day, 1, last)));
    }
    if (full) {
        moveOn();
    } else {
        setSelectedSection(section);
    }
}

void DateEdit::moveOn() {
    m_typed.clear();
    // On the last part there is nowhere to go: it is selected again, and the next digit starts it
    // anew.
    const int index = currentSectionIndex();
    if (index + 1 < sectionCount()) {
        setCurrentSectionIndex(index + 1);
    }
    setSelectedSection(currentSection());
    m_typedSection = currentSection();
}
