/*
 * Builds a sales report from a template and writes it as one PDF, RTF or XLSX file. parse() takes
 * out the output option and the report name and leaves the rest to SalesCommand::parse, so the
 * filters are read just as in the sales command; checkArguments() keeps only the error, and run()
 * parses again and counts on success. The work then goes through fixed stages: rows read, template
 * loaded, job made from both, pages prepared, file written. A stage that fails ends the run, so
 * writing starts only after the others succeeded.
 */
#include "ReportCommand.h"

#include "reports/PdfExport.h"
#include "reports/ReportJob.h"
#include "reports/ReportTemplates.h"
#include "reports/RtfExport.h"
#include "reports/TemplateReader.h"
#include "reports/XlsxExport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The order must match ReportCommand::Format, because parse() casts the position in this list to
// the enum: --rtf is at index 1 and becomes Format::Rtf.
const QStringList kOutputs{QStringLiteral("--pdf"), QStringLiteral("--rtf"), QStringLiteral("--xlsx")};

// Progress on stderr, a line per tenth.
std::function<void(int, int)> progressTo(QTextStream& err, const QString& what) {
    // Held through a shared pointer because std::function copies its target; the copies then share
    // one last tenth and do not repeat a line. Starting from -1 lets 0% be printed.
    auto last = std::make_shared<int>(-1);
    // The stream is captured by reference and must outlive the callback.
    return [&err, what, last](int done, int total) {
        // Integer division rounds down: 37 of 120 gives 370 / 120 = 3, printed as 30%. A total of
        // zero counts as finished and shows 100%, which also avoids a division by zero.
        const int tenth = total > 0 ? done * 10 / total : 10;
        if (tenth != *last) {
            *last = tenth;
            err << what << ": " << tenth * 10 << "%\n";
            err.flush();
        }
    };
}

} // namespace

QString ReportCommand::synopsis() const {
    return QStringLiteral("NAME ZN ") + SalesCommand::filterSynopsis() +
           QStringLiteral(" (--pdf FILE | --rtf FILE | --xlsx FILE)");
}

QString ReportCommand::details() const {
    return QStringLiteral(
        "NAME: шаблон Report/NAME.fr3 рабочей папки без расширения (Rep1, RepGr, RepGrSk, RepGrDt, RepChek, RepNak); "
        "когда его там нет — шаблон программы.\n"
        "Фильтры — как у команды sales: строки отчёта те же, что на вкладке «Отчёт Продаж». Без --sort строки "
        "отчёта по продажам сортируются, как при «Автосортировка отчёта» (по коду или по дате).\n"
        "--pdf, --rtf, --xlsx FILE: файл отчёта, один из трёх.\n"
        "Коды выхода: 0 выполнено, 1 РРО нет в базе данных, шаблон не читается, ошибка базы данных или записи "
        "файла, 2 ошибка вызова.");
}

std::optional<ReportCommand::Options> ReportCommand::parse(const QStringList& args, const QDate& today,
                                                           QString* error) {
    Options o;
    auto fail = [error](const QString& text) -> std::optional<Options> {
        *error = text;
        return std::nullopt;
    };
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const int output = int(kOutputs.indexOf(a));
        if (output < 0) {
            // Another option passes to the sales filters with its values.
            const int values = a.startsWith(QLatin1String("--")) ? SalesCommand::valueCount(a) : 0;
            // The option moves together with its values, so a value that looks like an output
            // option is not taken for one: `--codes 5 9` moves three items and i advances by 2.
            // When values are missing at the end, mid() returns what there is and the sales parser
            // reports the gap.
            rest += args.mid(i, values + 1);
            i += values;
            continue;
        }
        if (i + 1 >= args.size()) {
            return fail(a + QStringLiteral(": не указан файл"));
        }
        // A file name already stored marks an earlier output option, so the same option given
        // twice is refused as well.
        if (!o.file.isEmpty()) {
            return fail(QStringLiteral("нужен один из --pdf, --rtf, --xlsx"));
        }
        o.format = Format(output);
        o.file = args[++i];
    }
    // The report name has to come first among what remains. An output option may stand before it,
    // since the loop has already taken that out.
    if (rest.isEmpty() || rest.first().startsWith(QLatin1String("--"))) {
        return fail(QStringLiteral("не указан отчёт"));
    }
    o.name = rest.takeFirst();
    // A name, not a path: the template is looked up in Report/ only.
    if (o.name.contains(u'/') || o.name.contains(u'\\') || o.name.startsWith(u'.')) {
        return fail(QStringLiteral("\"%1\" — не имя отчёта (без пути и расширения)").arg(o.name));
    }
    const auto sales = SalesCommand::parse(rest, today, error);
    // The sales parser has put its own text into `error`, so nothing is added here.
    if (!sales) {
        return std::nullopt;
    }
    // The sales parser accepts --csv as an output of its own, which has no place in a report. Its
    // --xlsx cannot arrive here, because the loop above takes that option for the report.
    if (!sales->csv.isEmpty()) {
        return fail(QStringLiteral("лишний аргумент: --csv"));
    }
    if (o.file.isEmpty()) {
        return fail(QStringLiteral("не указан файл: --pdf, --rtf или --xlsx"));
    }
    o.sales = *sales;
    return o;
}

QString ReportCommand::checkArguments(const QStringList& args) const {
    QString error;
    parse(args, QDate::currentDate(), &error);
    return error;
}

int ReportCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    QString error;
    Options o = *parse(args, QDate::currentDate(), &error);
    const QString fileName = o.name + QStringLiteral(".fr3");
    if (!o.sales.sort) {
        // As the window prints it with "Автосортировка отчёта" checked, as it is at start.
        o.sales.sort = ReportTemplates::autoSortField(fileName);
    }
    SalesRowSet rows;
    // readRows() has already printed the reason, so only its code is passed on.
    if (const int rc = SalesCommand::readRows(o.sales, ctx, db, &rows); rc != ExitDone) {
        return rc;
    }

    const QString path = QDir(ReportTemplates::folder(ctx.workingFolder)).filePath(fileName);
    const QByteArray shipped = ReportTemplates::builtIn(fileName);
    // A template in the working folder wins over the shipped one, even if it then turns out to be
    // unreadable. When there is neither, the missing path still goes to readFile(), whose result
    // takes the common error path below.
    auto layout = QFileInfo::exists(path) || shipped.isEmpty() ? TemplateReader::readFile(path)
                                                               : TemplateReader::read(shipped, fileName);
    // A failed layout is carried over into the job's result, so the single test below covers both
    // steps. The layout is moved into the job and must not be used afterwards.
    auto job =
        layout ? ReportJob::make(std::move(*layout), rows, &db, o.sales.zn) : OpResult<ReportJob>(layout.status());
    if (!job) {
        ctx.err << job.error() << "\n";
        return ExitFailure;
    }
    PrepareOptions prepare;
    prepare.progress = progressTo(ctx.err, QStringLiteral("Подготовка"));
    const auto report = job->prepare(prepare);
    if (!report) {
        ctx.err << report.error() << "\n";
        return ExitFailure;
    }

    ReportPainter::PrintOptions write;
    write.progress = progressTo(ctx.err, QStringLiteral("Запись"));
    const OpStatus written = o.format == Format::Pdf   ? PdfExport::write(*report, o.file, write)
                             : o.format == Format::Rtf ? RtfExport::write(*report, o.file, write)
                                                       : XlsxExport::write(*report, o.file, write);
    if (!written) {
        ctx.err << written.error() << "\n";
        return ExitFailure;
    }
    ctx.out << "Страниц: " << report->pageCount() << ", файл " << o.file << "\n";
    return ExitDone;
}
