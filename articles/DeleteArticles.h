#pragma once

#include "ArticleOperation.h"

class ArticleSink;
class OperationContext;

// "Удалить все Коды": one 107 "D" that deletes every article in the register. The grid is not changed.
namespace DeleteArticles {

ArticleResult run(OperationContext& ctx, ArticleSink& sink);

} // namespace DeleteArticles
