/*
 * Reads a register's articles into a grid in memory and saves the grid as CSV or a workbook. The
 * same arguments are parsed twice, in checkRegisterArguments to report a problem and in
 * runOnRegister to get the values. The target file is tested first, then the register is read, and
 * the outcome decides whether the grid is saved and which exit code is returned.
 */
#include "ArticlesReadCommand.h"

#include "ArticleCommandOptions.h"

#include "articles/ArticleCsv.h"
#include "articles/ArticleFileAccess.h"
#include "articles/ArticleSink.h"
#include "articles/ArticleWorkbook.h"
#include "articles/ReadArticles.h"
#include "link/BasicContext.h"

QString ArticlesReadCommand::checkRegisterArguments(const QStringList& args) const {
    return ArticleCommandOptions().parse(args, true, true);
}

int ArticlesReadCommand::runOnRegister(const QStringList& args, CommandContext& ctx, Database&, const RegisterRow& reg,
                                       BasicContext& op) {
    ArticleCommandOptions options;
    // The returned text is dropped because checkRegisterArguments puts the same arguments through
    // the same parse; this line relies on that check having passed.
    options.parse(args, true, true);

    // The register's factory number stands for the brand label's caption, which names the sheet and the file.
    // The file must take what is read before the register is asked for anything.
    const QString file = options.outputFile(reg.zn, QDate::currentDate());
    if (const QString problem = ArticleFileAccess::writeProblem(file); !problem.isEmpty()) {
        ctx.err << "Ошибка записи файла " << file << ": " << problem << "\n";
        return ExitFailure;
    }

    ArticleSheet sheet;
    SheetSink sink(sheet);
    const ArticleResult result = ReadArticles::run(op, sink, options.from, options.to);
    if (!result.message.isEmpty()) {
        op.notify(ArticleOps::kCaption, result.message); // printed as "Ravik: …"
    }
    using enum ArticleOutcome;
    if (result.linkError) {
        printLinkError(ctx, reg, *result.linkError);
    }
    // Outcomes that return from the switch leave no file written. Those that break out go on to
    // save the grid, including a read that broke off, so the rows already read are kept.
    switch (result.outcome) {
    case NotConnected:
        // printLinkError above has already given the reason when linkError is set.
        if (!result.linkError) {
            ctx.err << "РРО " << reg.zn << " не подключен\n";
        }
        return ExitFailure;
    case BadRange:
        return ExitUsage;
    case LinkFailed:
    case Stopped:
        return ExitFailure;
    case Done:
    case Quiet:
    case NoArticles:
    case NoLink:
        break;
    }

    const ArticleCsv::Result saved =
        options.workbook() ? ArticleWorkbook::SaveGridXls(sheet, reg.zn, file) : ArticleCsv::writeCsvFile(sheet, file);
    if (!saved.ok) {
        ctx.err << "Ошибка записи файла " << saved.fileName << ": " << saved.error << "\n";
        return ExitFailure;
    }
    ctx.out << "Считано артикулов: " << result.rowsRead << ", файл " << saved.fileName << "\n";
    if (result.outcome == Quiet) {
        ctx.err << "Чтение прервано: ответ РРО без кода артикула\n";
    }
    // A saved file is not yet a success: NoLink and Quiet end with 1 although their rows were
    // written, while NoArticles ends with 0.
    return result.outcome == NoLink || result.outcome == Quiet ? ExitFailure : ExitDone;
}
