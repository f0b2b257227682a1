#pragma once

#include "ArticleSheet.h"

#include <QString>

#include <vector>

class ArticleSink;
class OperationContext;

// "Записать Коды": sends the grid's articles to the register, one 107 "P" per row, from grid row "с" on while
// the row has a code and its number does not exceed "по". Articles the register rejects are listed at the end;
// the walk goes on past them. Empty cells are filled with the register's defaults and sent back to the grid.
namespace WriteArticles {

enum class Outcome {
    BadRange,   // "с" or "по" is not a whole number; told, nothing was sent
    LinkFailed, // the link did not open (the open told the user)
    Done,       // the walk ended (end of the rows, "по" or "Стоп"); the final message was shown
    NoLink,     // the register fell silent: "НЕТ Связи с РРО"
};

struct Result {
    Outcome outcome = Outcome::LinkFailed;
    int sent = 0;       // "P" requests sent
    int rejected = 0;   // answered with a register error
    int notWritten = 0; // rows whose code is not a whole number (not sent)
    QString message;    // the final message shown
};

// `rows` is a snapshot of the grid, row 0 (the titles) included.
Result run(OperationContext& ctx, ArticleSink& sink, std::vector<ArticleRow> rows, const QString& from,
           const QString& to);

} // namespace WriteArticles
