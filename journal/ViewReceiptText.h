#pragma once

#include "link/LinkError.h"

#include <QString>

#include <optional>

class OperationContext;
class ReceiptTextSink;

// "Просмотр": the printed text of one journal document, fetched from the register line by line (125 "0" N
// selects it, 125 "1" N gives the next line until the register reports that none is left) and handed to a sink.
namespace ViewReceiptText {

// A register that never reports the end of a text is not followed past this many lines.
constexpr int kMaxLines = 10000;

enum class Outcome {
    NoReceipt,  // N is empty: nothing sent
    LinkFailed, // the link did not open (told; `linkError` says why)
    NoAnswer,   // "РРО не отвечает": the lines received before stay
    NoText,     // the register has no text for N (its first answer is an error); told
    TooLong,    // the text did not end within kMaxLines lines; told, the lines stay
    Stopped,    // "Стоп" or the program closing
    Done,
};

struct Request {
    QString selectedCell; // the text of the receipt grid's selected cell, for the exchange log
    QString number;       // N: the document's di_chek as text
};

struct Result {
    Outcome outcome = Outcome::NoReceipt;
    QString message; // the message shown, if any
    std::optional<LinkError> linkError;
    int lines = 0; // lines handed to the sink

    // The text could not be read to its end (what the command-line tool exits with 1 for).
    bool failed() const { return outcome != Outcome::Done; }
};

Result run(OperationContext& ctx, ReceiptTextSink& sink, const Request& request);

} // namespace ViewReceiptText
