#pragma once

#include <QDateEdit>

// A date picker that takes a date typed digit by digit: a digit goes into the part under the cursor (whatever is
// selected or not), a part moves on to the next once its digits are in (or "-", "." or "/" is typed), and a day
// that the month does not have becomes the month's last.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void typeDigit(int digit);
    void moveOn();
    int widthOf(Section section) const;

    QString m_typed; // digits typed so far into the current part
    Section m_typedSection = NoSection;
    int m_wantedDay = 0; // the day typed, kept while the month and year follow
};
