#pragma once

#include "ReportValue.h"

#include <QString>
#include <QVector>

// A display format of a text object, read once from the template:
// - numbers: "0.00", "0.000", "#,##0.00", "0", "0.##", with literal text before or after ("0.00 грн") and up to
//   three sections "positive;negative;zero" (the negative section prints without its own minus sign);
// - dates and times: dd, d, mm, m, yyyy, yy, hh, h, nn, n, ss, s ("mm" right after an hour means minutes);
//   text in quotes is printed as it is.
// Numbers round half away from zero on their exact decimal value, so 2.675 shows as "2.68".
class DisplayFormat {
public:
    DisplayFormat() = default;
    static DisplayFormat parse(const QString& pattern);

    bool isEmpty() const { return m_pattern.isEmpty(); }
    const QString& pattern() const { return m_pattern; }

    // The value as the format shows it; a value the format does not fit shows as it is.
    QString apply(const ReportValue& value) const;
    // The same format as a spreadsheet number format ("dd.mm.yyyy hh:mm"), empty for a plain cell.
    QString spreadsheetFormat() const;

private:
    enum class Kind { None, Number, Date };
    struct NumberSection {
        QString prefix;
        QString suffix;
        int minInt = 1;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool grouping = false;
        bool digits = false; // false: the section is literal text only ("'—'" for zero)
    };
    struct DateToken {
        QChar field; // y M d h n s, or 0 for literal text
        int width = 0;
        QString literal;
    };

    QString applyNumber(const ReportValue& n) const;
    QString applyDate(const QDateTime& dt) const;

    QString m_pattern;
    Kind m_kind = Kind::None;
    QVector<NumberSection> m_sections;
    QVector<DateToken> m_tokens;
};
