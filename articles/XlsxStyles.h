#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <vector>

// The cell formats of a workbook's styles part, as far as the reader needs them: which of them show a date or a
// time, so that such a cell reads as a date and not as the number a spreadsheet keeps it as (45000.5 is
// 15 March 2023, noon).
namespace XlsxStyles {

// Whether a number format shows a date or a time: the built-in ones by number, others by their code.
bool isDateFormat(int id, const QString& code);

// The cell formats (cellXfs, in order) and whether each shows a date.
std::vector<bool> parseDateStyles(QXmlStreamReader& xml);

// A date cell's serial number as the program writes dates: "15-03-23", with " 12:00:00" when it has a time of
// day; the value unchanged when it is no date.
QString dateText(const QString& value);

} // namespace XlsxStyles
