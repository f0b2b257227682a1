/*
 * Runs the article deletion through the given context and turns its result into messages and an
 * exit code.
 */
#include "ArticlesDeleteCommand.h"

#include "articles/ArticleSink.h"
#include "articles/DeleteArticles.h"
#include "link/BasicContext.h"

int ArticlesDeleteCommand::runOnRegister(const QStringList&, CommandContext& ctx, Database&, const RegisterRow& reg,
                                         BasicContext& op) {
    // The sink needs a sheet behind it. This two-row one is dropped on return and nothing here
    // reads it.
    ArticleSheet sheet(2, ArticleSheet::kArticleColumns);
    SheetSink sink(sheet);
    const ArticleResult result = DeleteArticles::run(op, sink);
    if (!result.message.isEmpty()) {
        op.notify(ArticleOps::kCaption, result.message); // printed as "Ravik: …"
    }
    // A link error brings its own explanation, so the plain "не подключен" line is printed only
    // without one.
    if (result.linkError) {
        printLinkError(ctx, reg, *result.linkError);
    } else if (result.outcome == ArticleOutcome::NotConnected) {
        ctx.err << "РРО " << reg.zn << " не подключен\n";
    }
    return result.failed() ? ExitFailure : ExitDone;
}
