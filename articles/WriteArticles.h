#pragma once

#include "ArticleOperation.h"
#include "ArticleSheet.h"

#include <QString>

#include <vector>

class ArticleSink;
class OperationContext;

// "Записать Коды": sends the grid's articles to the register, one 107 "P" per row, from grid row "с" on while
// the row has a code and its number does not exceed "по". Articles the register rejects are listed at the end;
// the walk goes on past them. Empty cells are filled with the register's defaults and sent back to the grid.
namespace WriteArticles {

// `rows` is a snapshot of the grid, row 0 (the titles) included.
ArticleResult run(OperationContext& ctx, ArticleSink& sink, std::vector<ArticleRow> rows, const QString& from,
                  const QString& to);

} // namespace WriteArticles
