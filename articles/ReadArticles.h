#pragma once

#include "ArticleOperation.h"

#include <QString>

class ArticleSink;
class OperationContext;

// "Считать Коды": reads the register's article table into the grid, from the code in "с" on, one article per
// row, until the code bound (the table's extent or "по", whichever is lower) is reached or "Стоп" is pressed.
// Rows reach the grid through the sink as they arrive.
namespace ReadArticles {

ArticleResult run(OperationContext& ctx, ArticleSink& sink, const QString& from, const QString& to);

} // namespace ReadArticles
