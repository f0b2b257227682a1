#pragma once

#include "SimJournal.h"

#include <QStringList>

class SimState;

// The printed text of a journal document as 125 "1" hands it out line by line: the document's own text when the
// state gives one, otherwise lines made from its records under the receipt header.
namespace ReceiptText {

QStringList lines(const SimDocument& document, const SimState& state);

} // namespace ReceiptText
