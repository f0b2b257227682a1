#pragma once

#include <QString>

class ArticleSink;
class OperationContext;

// "Считать Коды": reads the register's article table into the grid, from the code in "с" on, one article per
// row, until the code bound (the table's extent or "по", whichever is lower) is reached or "Стоп" is pressed.
// Rows reach the grid through the sink as they arrive.
namespace ReadArticles {

enum class Outcome {
    NotConnected, // the connect step found no register; nothing was shown
    BadRange,     // "с" or "по" is not a whole number; told, nothing was sent
    LinkFailed,   // the link did not open (the open told the user)
    Done,         // the walk reached its bound or was stopped; the summary was shown
    Quiet,        // the walk ended at an answer without a number (no summary)
    NoArticles,   // "Артикулов нет"
    NoLink,       // the register fell silent: "НЕТ Связи с РРО"
};

struct Result {
    Outcome outcome = Outcome::NotConnected;
    int rowsRead = 0; // R: article rows written into the grid
};

Result run(OperationContext& ctx, ArticleSink& sink, const QString& from, const QString& to);

} // namespace ReadArticles
