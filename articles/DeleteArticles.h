#pragma once

#include "link/LinkMessages.h"

#include <QString>

class ArticleSink;
class OperationContext;

// "Удалить все Коды": one 107 "D" that deletes every article in the register. The grid is not changed.
namespace DeleteArticles {

enum class Outcome {
    NotConnected, // the connect step found no register; nothing was shown
    LinkFailed,   // the link did not open (the open told the user)
    Done,         // the register answered; ResultMessage was shown (success or its error)
    NoLink,       // no answer: "НЕТ Связи с РРО"
};

struct Result {
    Outcome outcome = Outcome::NotConnected;
    QString message; // the final message shown
    bool failed() const { return outcome != Outcome::Done || message != LinkMessages::done(); }
};

Result run(OperationContext& ctx, ArticleSink& sink);

} // namespace DeleteArticles
