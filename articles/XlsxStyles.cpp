/*
 * Decides which cell formats of a styles part show dates, and turns serial numbers into date text.
 * parseDateStyles reads the XML once, gathering number format codes and asking isDateFormat about
 * each cell format. A cell's style number then indexes the resulting list, so the list must keep
 * the file's order.
 */
#include "XlsxStyles.h"

#include "WorkbookTable.h"

#include "common/Formats.h"

#include <QDateTime>
#include <QHash>

namespace XlsxStyles {

// Other formats show a date when their code holds a date or time letter outside quoted text, escapes and
// [colour] or [$-locale] parts.
bool isDateFormat(int id, const QString& code) {
    // These ids settle the answer without the code, which is empty when the styles part has no
    // numFmt entry for them.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) {
        return true;
    }
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            // Skips the escaped character too, so the d in "\d" is not taken for a day.
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            // A stray "]" must not push the depth below zero, or no later letter would count as
            // being outside brackets.
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0 && QStringView(u"dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

// Codes are looked up as each xf arrives, so this relies on the numFmt entries preceding cellXfs.
// The xf elements outside cellXfs are passed over, since counting them would shift the indexes.
std::vector<bool> parseDateStyles(QXmlStreamReader& xml) {
    QHash<int, QString> codes;
    std::vector<bool> dates;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt") {
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.name() == u"xf" && inCellFormats && qint64(dates.size()) < WorkbookTable::kMaxCells) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            dates.push_back(isDateFormat(id, codes.value(id)));
        }
    }
    return dates;
}

// Days since 30 December 1899, the day's time as the fraction (the 1900 date system).
QString dateText(const QString& value) {
    bool ok = false;
    const double serial = value.trimmed().toDouble(&ok);
    if (!ok || serial < 0 || serial > 2958465) { // up to 31 December 9999
        return value.trimmed();
    }
    // Rounding to whole seconds removes the binary error of the fraction: 45000.5 gives 3888043200
    // seconds, whose remainder of 43200 is noon.
    const qint64 seconds = qRound64(serial * 86400.0);
    const QDateTime at = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(seconds);
    return seconds % 86400 == 0 ? Formats::dateText(at.date()) : Formats::dateTimeText(at);
}

} // namespace XlsxStyles
