/*
 * Loads articles from a CSV file or a workbook into a grid and has WriteArticles send them to a
 * register. Loading comes first, so a file that cannot be read ends the command before any article
 * is sent. The counts in the result then decide the exit code, which is stricter than the outcome
 * alone.
 */
#include "ArticlesWriteCommand.h"

#include "ArticleCommandOptions.h"

#include "articles/ArticleCsv.h"
#include "articles/ArticleSink.h"
#include "articles/ArticleWorkbook.h"
#include "articles/WriteArticles.h"
#include "link/BasicContext.h"

QString ArticlesWriteCommand::checkRegisterArguments(const QStringList& args) const {
    return ArticleCommandOptions().parse(args, true, true);
}

int ArticlesWriteCommand::runOnRegister(const QStringList& args, CommandContext& ctx, Database&, const RegisterRow& reg,
                                        BasicContext& op) {
    ArticleCommandOptions options;
    options.parse(args, true, true);

    ArticleSheet sheet;
    const ArticleCsv::Result loaded = options.workbook() ? ArticleWorkbook::openArticleWorkbook(sheet, options.xlsx)
                                                         : ArticleCsv::loadGridCsv(sheet, options.csv);
    if (!loaded.ok) {
        ctx.err << "Ошибка чтения файла " << loaded.fileName << ": " << loaded.error << "\n";
        return ExitFailure;
    }
    if (!loaded.sheet.isEmpty()) {
        ctx.out << "Прочитан лист «" << loaded.sheet << "»\n";
    }

    SheetSink sink(sheet);
    // The whole grid is passed, from heading row 0 to the last index, rowCount() - 1. Which rows
    // are sent is left to WriteArticles, which gets the range as the text the user typed.
    const ArticleResult result =
        WriteArticles::run(op, sink, sheet.rows(0, sheet.rowCount() - 1), options.from, options.to);
    if (!result.message.isEmpty()) {
        op.notify(ArticleOps::kCaption, result.message); // printed as "Ravik: …"
    }
    using enum ArticleOutcome;
    // A bad range counts as a wrong call, so it returns 2 before any link error or count is
    // printed.
    if (result.outcome == BadRange) {
        return ExitUsage;
    }
    if (result.linkError) {
        printLinkError(ctx, reg, *result.linkError);
    }
    if (result.outcome == Done) {
        ctx.out << "Отправлено артикулов: " << result.sent << ", отклонено: " << result.rejected << "\n";
    }
    if (result.outcome == NoLink) {
        ctx.out << "записано " << result.written << " из " << result.toWrite << "\n";
    }
    // Shortened names were written; anything not written makes the command fail.
    const bool ok = result.outcome == Done && result.rejected == 0 && result.notWritten == 0 && result.refused == 0 &&
                    result.outOfRange == 0 && result.rowsBelowEmptyCode == 0;
    // With outcome Done and one article rejected, the counts are printed as usual and the command
    // still ends with 1.
    return ok ? ExitDone : ExitFailure;
}
