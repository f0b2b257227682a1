#pragma once

#include "ArticleSheet.h"

#include <QString>
#include <QStringList>

#include <optional>

// ArticleRecord: an article as command 107 carries it, in the answers of "F" and "N" and in the request "P".
namespace ArticleRecord {

// The grid row of an answer. The name field may carry the classification code in front of a "#";
// variants 1 and 2 send that code (and the weighed flag) in fields of their own.
ArticleRow rowFromAnswer(const QString& answer, int protocolVariant);

// Fills the empty cells of an article row with what the register is sent for them ("УкТ ВэД" stays empty).
void fillDefaults(ArticleRow& row);

// A row's "P" request, or why it cannot be sent.
struct WriteRequest {
    // A cell the request carries holds TAB, CR, LF or another character below 0x20: sent raw, it would shift the
    // fields after it or end the frame. -1 when there is none.
    int refusedColumn = -1;
    // A number column the request carries holds no number ("19,99", "1.5" in a whole-number column, letters): it
    // would reach the register as it stands. -1 when every one holds a number.
    int notNumberColumn = -1;
    // The code as a whole number; empty when "Код" holds none.
    std::optional<qint64> code;
    // The fields after the sub-command (14 in variant 0, 16 in variants 1 and 2); empty when refused.
    // The code goes out as plain decimal text ("+143", "0143" and " 143 " are all article 143).
    QStringList fields;
    // How many characters of the name the register keeps, and whether the name is longer than that.
    int nameLimit = 0;
    bool nameShortened = false;

    bool sendable() const { return refusedColumn < 0 && notNumberColumn < 0 && code.has_value(); }
};

// The request for a row whose defaults are filled in.
WriteRequest writeRequest(const ArticleRow& row, int protocolVariant);

// The name's share of the request: 20 characters after the classification code and "# ", 32 without one
// (variant 0); 72 in variants 1 and 2.
int nameLimit(const ArticleRow& row, int protocolVariant);

// The columns whose cells a "P" request carries, in the order they are checked.
QList<int> sentColumns(int protocolVariant);

// Whether a cell of a number column reads as a number: an optional "-", digits and, in the decimal columns
// ("Цена", "Кол-во"), one "." (the separator the register and the article files use).
bool isNumberText(const QString& text, int column);

// Whether a text holds TAB, CR, LF or another character below 0x20.
bool hasControlCharacter(const QString& text);

} // namespace ArticleRecord
