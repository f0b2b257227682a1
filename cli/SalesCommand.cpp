/*
 * Reads one register's sales lines under the filters of the command line and prints them as rows
 * or totals or writes them to a CSV or XLSX file. parse() turns the arguments into Options,
 * readRows() loads the lines through a SalesView that takes the name filter and the sorting, and
 * run() picks the form of output. ReportCommand uses parse() and readRows() too, so a change in
 * either also changes the reports. run() dereferences the parsed options without a test and needs
 * checkArguments() to have passed.
 */
#include "SalesCommand.h"

#include "common/Formats.h"
#include "db/DbMessages.h"
#include "db/RegisterStore.h"
#include "reports/SalesFilterInput.h"
#include "reports/SalesLoader.h"
#include "reports/SalesTableFile.h"
#include "reports/SalesTotalsText.h"
#include "reports/SalesView.h"

namespace {

// Built from the same column list as the rows in run(), which keeps headings and cells in the same
// order.
QString titleLine(QChar separator) {
    QStringList titles;
    for (const auto& c : SalesFields::kViewColumns) {
        titles << SalesFields::caption(c);
    }
    return titles.join(separator);
}

} // namespace

QString SalesCommand::details() const {
    return QStringLiteral(
        "--from, --to: даты «с» и «по» (DD-MM-YY); берутся с 00:00:01 и по 23:59:59, по умолчанию 01-01-20 и "
        "сегодня.\n"
        "--tax T: налог как в поле «Фильтр по Налогу» (\"все\" — любой).\n"
        "--codes A B: коды с A по B (цифры, в любом порядке).\n"
        "--type KIND: тип чека — sales (продажи и возвраты, по умолчанию: без служебных и аннулированных), all, "
        "sale, return, service, cancelled.\n"
        "--name TEXT: строки, в наименовании которых есть TEXT (буквы любого регистра).\n"
        "--sort COLUMN[:desc]: сортировка по столбцу (data_pr, di_pr, name_pr, dep, tax_pr, price_pr, qty_pr, "
        "sum_pr, zn, pr, di_chek, code_pr), по возрастанию или по убыванию.\n"
        "--csv FILE: в файл CSV (\";\", Windows-1251) вместо вывода строк через табуляцию.\n"
        "--xlsx FILE: в книгу Excel (.xlsx), числа — числами.\n"
        "--totals: вместо строк — итоги, как под таблицей вкладки, по одному в строке («Сумма строк: 946.15»).\n"
        "Коды выхода: 0 выполнено, 1 РРО нет в базе данных, ошибка базы данных или записи файла, 2 ошибка вызова.");
}

std::optional<SalesCommand::Options> SalesCommand::parse(const QStringList& args, const QDate& today, QString* error) {
    Options o;
    // Without options the period runs from the fixed first date to `today` with no limit on the
    // tax. The caller supplies `today`, so parse() does not read the clock itself.
    o.from = SalesFilterInput::firstFromDate();
    o.to = today;
    o.tax = SalesFilterInput::allTaxes();
    auto fail = [error](const QString& text) -> std::optional<Options> {
        *error = text;
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const int values = valueCount(a);
        const bool option = a.startsWith(QLatin1String("--"));
        // The register number is the one argument without "--" and may stand anywhere between the
        // options; a second one is refused.
        if (!option) {
            if (!o.zn.isEmpty()) {
                return fail(QStringLiteral("лишний аргумент: ") + a);
            }
            o.zn = a;
            continue;
        }
        // Handled before the test for missing values, as it takes none and may be the last
        // argument.
        if (a == QLatin1String("--totals")) {
            o.totals = true;
            continue;
        }
        // The last value must still be inside the list. With --codes at index 3 of 5 arguments, 3
        // + 2 = 5 is past the end, so the option is refused: only args[4] is left for two codes.
        if (i + values >= args.size()) {
            return fail(a + QStringLiteral(": не указано значение"));
        }
        // Taken as it stands, so a --name text may itself begin with "--".
        const QString value = args[i + 1];
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const auto date = Formats::parseDate(value);
            if (!date) {
                return fail(QStringLiteral("%1: \"%2\" — не дата DD-MM-YY").arg(a, value));
            }
            (a == QLatin1String("--from") ? o.from : o.to) = *date;
        } else if (a == QLatin1String("--tax")) {
            o.tax = value;
        } else if (a == QLatin1String("--codes")) {
            o.codeA = value;
            o.codeB = args[i + 2];
            for (const QString& code : {o.codeA, o.codeB}) {
                // The code boxes take digits only.
                if (!SalesFilterInput::code(code)) {
                    return fail(QStringLiteral("--codes: \"%1\" — не код (только цифры)").arg(code));
                }
            }
        } else if (a == QLatin1String("--type")) {
            const auto mask = ReceiptKinds::maskOfWord(value);
            if (!mask) {
                return fail(QStringLiteral("--type: \"%1\" — не тип чека (sales, all, sale, return, service, "
                                           "cancelled)")
                                .arg(value));
            }
            o.kinds = *mask;
        } else if (a == QLatin1String("--name")) {
            o.name = value;
        } else if (a == QLatin1String("--sort")) {
            QString column = value;
            // The suffix is cut off by its length, 5 characters for ":desc" and 4 for ":asc",
            // before the column is looked up: "qty_pr:desc" leaves "qty_pr". Its letter case does
            // not matter.
            if (column.endsWith(QLatin1String(":desc"), Qt::CaseInsensitive)) {
                o.descending = true;
                column.chop(5);
            } else if (column.endsWith(QLatin1String(":asc"), Qt::CaseInsensitive)) {
                column.chop(4);
            }
            o.sort = SalesFields::fromName(column);
            if (!o.sort) {
                return fail(QStringLiteral("--sort: нет столбца \"%1\"").arg(column));
            }
        } else if (a == QLatin1String("--csv")) {
            o.csv = value;
        } else if (a == QLatin1String("--xlsx")) {
            o.xlsx = value;
        } else {
            return fail(QStringLiteral("лишний аргумент: ") + a);
        }
        // Skips the values just used; the loop's own step then passes the option. After --codes at
        // index 3, i becomes 5 and the next argument read is at 6.
        i += values;
    }
    if (o.zn.isEmpty()) {
        return fail(QStringLiteral("не указан заводской номер РРО"));
    }
    // Each chosen output counts as one, so a sum above 1 is a conflict. A sum of 0 is allowed and
    // means rows on stdout.
    if (int(o.totals) + int(!o.csv.isEmpty()) + int(!o.xlsx.isEmpty()) > 1) {
        return fail(QStringLiteral("--totals, --csv и --xlsx вместе не указываются"));
    }
    return o;
}

QString SalesCommand::checkArguments(const QStringList& args) const {
    QString error;
    // The parsed options are dropped; an empty error text is what marks the arguments as accepted.
    parse(args, QDate::currentDate(), &error);
    return error;
}

// Fills *rows, and *totals when a pointer is given, only on success. On failure it has printed the
// reason itself, so callers just return the code. ReportCommand calls it without totals.
int SalesCommand::readRows(const Options& o, CommandContext& ctx, Database& db, SalesRowSet* rows,
                           SalesView::Totals* totals) {
    const auto found = RegisterStore(db).findByZn(o.zn);
    if (!found) {
        ctx.err << DbMessages::failed(found.error()) << "\n";
        return ExitFailure;
    }
    if (!found->has_value()) {
        ctx.err << "РРО " << o.zn << " нет в базе данных\n";
        return ExitFailure;
    }

    // The window's way: the same filter from the same inputs, the same view over the lines read.
    const SalesFilter filter =
        SalesFilterInput::make(QDateTime(o.from, SalesFilterInput::fromTime()),
                               QDateTime(o.to, SalesFilterInput::toTime()), o.tax, o.codeA, o.codeB, o.kinds);
    SalesView view;
    // The name filter is not part of SalesFilter: the loader is not given it, and it is applied in
    // the view.
    view.setNameFilter(o.name);
    if (o.sort) {
        view.sortBy(*o.sort, o.descending);
    }
    // Lines come in chunks that are all gathered in the view, so the whole selection is held in
    // memory before anything is printed.
    const DbStatus read = SalesLoader::run(db, o.zn, filter, [&view](SalesTable::Chunk&& chunk) {
        view.append(chunk);
        return true;
    });
    // Tested before the rows are taken from the view, so a read that broke off midway gives an
    // error and not a shorter list.
    if (!read) {
        ctx.err << DbMessages::failed(read.error()) << "\n";
        return ExitFailure;
    }
    *rows = view.rowSet();
    if (totals) {
        *totals = view.totals();
    }
    return ExitDone;
}

int SalesCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    QString error;
    const Options o = *parse(args, QDate::currentDate(), &error);
    SalesRowSet rows;
    SalesView::Totals totals;
    // Totals are requested on each run, though they are printed only with --totals.
    if (const int rc = readRows(o, ctx, db, &rows, &totals); rc != ExitDone) {
        return rc;
    }
    if (o.totals) {
        for (const auto& [caption, value] : SalesTotalsText::items(totals)) {
            ctx.out << caption << ": " << value << "\n";
        }
        return ExitDone;
    }

    if (!o.csv.isEmpty() || !o.xlsx.isEmpty()) {
        // parse() has refused both paths together, so a set xlsx path alone decides the format and
        // the file name.
        const bool xlsx = !o.xlsx.isEmpty();
        const QString path = xlsx ? o.xlsx : o.csv;
        const QString failure = TableFile::write(path, SalesTableFile::source(rows),
                                                 xlsx ? TableFile::Format::Xlsx : TableFile::Format::Csv);
        // The writer returns a text, and an empty one means the file was written.
        if (!failure.isEmpty()) {
            ctx.err << failure << "\n";
            return ExitFailure;
        }
        ctx.out << "Строк: " << rows.size() << ", файл " << path << "\n";
        return ExitDone;
    }
    // A line at a time: a year of sales would make one text of a hundred megabytes.
    ctx.out << titleLine(u'\t') << '\n';
    // One buffer for the loop, cleared at the start of each row.
    QString line;
    for (int i = 0; i < rows.size(); ++i) {
        line.clear();
        for (size_t c = 0; c < SalesFields::kViewColumns.size(); ++c) {
            if (c > 0) {
                line += u'\t';
            }
            QString text = rows.text(i, SalesFields::kViewColumns[c].field);
            // A tab or line break inside a cell would shift the columns or split the row, so each
            // becomes a space: a name with a tab between "a" and "b" is printed as "a b", and a CR
            // LF pair gives two spaces. `text` is a local copy, so the stored rows stay as they
            // were read.
            line += text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        }
        ctx.out << line << '\n';
    }
    return ExitDone;
}
