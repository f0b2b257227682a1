/*
 * Translates between the register's answer text and a grid row, in both directions. Reading picks
 * numbered fields out of the answer and separates the classification code from the name. Writing
 * expects a row that has been through fillDefaults, checks its cells in stages and stops at the
 * first problem, then lays the fields out by position. On both sides the protocol variant helps
 * decide where the classification code travels.
 */
#include "ArticleRecord.h"

#include "ArticleGrid.h"

#include "common/Formats.h"
#include "link/TextFunctions.h"

#include <QRegularExpression>

using TextFunctions::GetField;
using Col = ArticleSheet::Column;

namespace ArticleRecord {

namespace {

// The name after the "#": the register pads it with blanks, and old records may hold control characters.
QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= 0x20) {
        ++i;
    }
    return text.mid(i);
}

} // namespace

ArticleRow rowFromAnswer(const QString& answer, int protocolVariant) {
    ArticleRow row;
    row.setText(Col::Code, GetField(answer, 1));

    const QString name = GetField(answer, 14);
    const qsizetype hash = name.indexOf(u'#');
    // A "#" wins over the variant: "1234567890# Milk" gives the code "1234567890" and the name
    // "Milk", and field 16 is not read.
    if (hash >= 0) {
        row.setText(Col::ClassCode, name.left(hash));
        row.setText(Col::Name, withoutLeadingBlanks(name.mid(hash + 1)));
    } else if (protocolVariant == 0) {
        row.setText(Col::Name, name);
    } else {
        // Classification codes have ten digits; a nine-digit one from the register lacks its final zero.
        QString code = GetField(answer, 16);
        // "123456789" becomes "1234567890"; a code of any other length, an empty one included, is
        // kept as it came.
        if (code.size() == 9) {
            code += u'0';
        }
        row.setText(Col::ClassCode, code);
        row.setText(Col::Name, name);
    }

    row.setText(Col::Price, GetField(answer, 6));
    row.setText(Col::Department, GetField(answer, 3));
    row.setText(Col::Group, GetField(answer, 4));
    row.setText(Col::Tax, GetField(answer, 2));
    row.setText(Col::Quantity, GetField(answer, 9));
    row.setText(Col::PriceType, GetField(answer, 5));
    for (int i = 0; i < 4; ++i) {
        row.setText(Col::Barcode1 + i, GetField(answer, 10 + i));
    }
    row.setText(Col::Unit, GetField(answer, 17));
    row.setText(Col::Weighed, protocolVariant == 0 ? QString() : GetField(answer, 15));
    return row;
}

// Tests for empty, not blank, so a cell holding a space keeps it. The article code gets no default
// either: without one writeRequest has nothing to send.
void fillDefaults(ArticleRow& row) {
    auto fill = [&row](int column, const char* value) {
        if (row.text(column).isEmpty()) {
            row.setText(column, QString::fromUtf8(value));
        }
    };
    fill(Col::Name, " ");
    fill(Col::Price, "0.00");
    fill(Col::Department, "1");
    fill(Col::Group, "1");
    fill(Col::Tax, "1");
    fill(Col::Quantity, "0.000");
    fill(Col::PriceType, "1");
    // Columns 9 to 13: the four barcodes and the unit.
    for (int c = Col::Barcode1; c <= Col::Unit; ++c) {
        fill(c, "0");
    }
    fill(Col::Weighed, "1");
}

bool hasControlCharacter(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20) {
            return true;
        }
    }
    return false;
}

bool isNumberText(const QString& text, int column) {
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // Takes "5", "5." and ".5" but not a lone "."; the whole-number pattern takes only "5" of
    // these. Empty text matches neither, which is why the defaults must be filled in first.
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    return (ArticleGrid::isDecimalColumn(column) ? decimal : whole).match(text).hasMatch();
}

QList<int> sentColumns(int protocolVariant) {
    QList<int> columns{Col::Code,     Col::Tax,      Col::Department, Col::Group,    Col::PriceType, Col::Price,
                       Col::Quantity, Col::Barcode1, Col::Barcode2,   Col::Barcode3, Col::Barcode4};
    // Variant 0 carries the classification code inside the name field and sends "0" for the weighed flag.
    columns << Col::ClassCode << Col::Name;
    if (protocolVariant != 0) {
        columns << Col::Weighed << Col::Unit;
    }
    return columns;
}

int nameLimit(const ArticleRow& row, int protocolVariant) {
    if (protocolVariant != 0) {
        return 72;
    }
    // With a ten-digit code, 10 + 2 for "# " + 20 makes the same 32 characters as a name alone.
    return row.text(Col::ClassCode).isEmpty() ? 32 : 20;
}

WriteRequest writeRequest(const ArticleRow& row, int protocolVariant) {
    WriteRequest request;
    // Has to run before the number check: "$" also matches in front of a final line feed, so the
    // patterns alone would let "12" plus LF through.
    for (int c : sentColumns(protocolVariant)) {
        if (hasControlCharacter(row.text(c))) {
            request.refusedColumn = c;
            return request;
        }
    }
    request.code = Formats::parseInteger(row.text(Col::Code));
    // No column is reported here; the empty code itself makes sendable() false.
    if (!request.code) {
        return request;
    }
    // The name and the classification code are text; the code was read above.
    for (int c : sentColumns(protocolVariant)) {
        if (c != Col::Code && c != Col::ClassCode && c != Col::Name && !isNumberText(row.text(c), c)) {
            request.notNumberColumn = c;
            return request;
        }
    }
    const QString name = row.text(Col::Name);
    request.nameLimit = nameLimit(row, protocolVariant);
    request.nameShortened = name.size() > request.nameLimit;

    QStringList& f = request.fields;
    // Position gives each field its meaning: the empty string keeps the seventh place, so that the
    // quantity stays eighth.
    f << QString::number(*request.code) << row.text(Col::Tax) << row.text(Col::Department) << row.text(Col::Group)
      << row.text(Col::PriceType) << row.text(Col::Price) << QString() << row.text(Col::Quantity);
    for (int c = Col::Barcode1; c <= Col::Barcode4; ++c) {
        f << row.text(c);
    }
    const QString kept = name.left(request.nameLimit);
    if (protocolVariant == 0) {
        // Variant 0 has no field for the classification code: it rides in front of the name.
        const QString classCode = row.text(Col::ClassCode);
        f << (classCode.isEmpty() ? kept : classCode + QStringLiteral("# ") + kept);
        f << QStringLiteral("0");
    } else {
        f << kept << row.text(Col::Weighed) << row.text(Col::ClassCode) << row.text(Col::Unit);
    }
    return request;
}

} // namespace ArticleRecord
