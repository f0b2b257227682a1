#pragma once

#include "LinkError.h"

#include <QString>

#include <optional>

class OperationContext;

// "Считать Шапку Чека": the ten receipt header lines the register prints on every receipt and its
// fiscal-memory number, as the text of the register's `inf`: each line ended by CR LF, empty lines left out,
// then "ФН " and the number.
namespace ReadHeader {

enum class Outcome {
    Read,       // `inf` holds the header
    LinkFailed, // the port or address could not be opened (the user was told; `linkError` says why)
    NoAnswer,   // the register stopped answering; nothing was read (the user was told "НЕТ Связи с РРО")
};

struct Result {
    Outcome outcome = Outcome::LinkFailed;
    QString inf;
    std::optional<LinkError> linkError;
};

// The header as it is stored: every line ended by CR LF, whatever line ends an editor gave it.
QString withLineEnds(QString text);

// Uses the protocol variant found by the last connect; probes nothing.
Result run(OperationContext& ctx);

} // namespace ReadHeader
