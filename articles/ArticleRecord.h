#pragma once

#include "ArticleSheet.h"

#include <QString>
#include <QStringList>

// ArticleRecord: an article as command 107 carries it, in the answers of "F" and "N" and in the request "P".
namespace ArticleRecord {

// The grid row of an answer. The name field may carry the classification code in front of a "#";
// variants 1 and 2 send that code (and the weighed flag) in fields of their own.
ArticleRow rowFromAnswer(const QString& answer, int protocolVariant);

// Fills the empty cells of an article row with what the register is sent for them ("УкТ ВэД" stays empty).
void fillDefaults(ArticleRow& row);

// The fields of a "P" request after the sub-command: 14 in variant 0, 16 in variants 1 and 2.
QStringList writeFields(const ArticleRow& row, int protocolVariant);

} // namespace ArticleRecord
