/*
 * Turns the arguments after the register number into a code range and one file name, and works out
 * the name a read is saved under. parse fills the fields option by option, has rangeProblem judge
 * the range, and returns the first problem as text or an empty string. Options not given keep the
 * defaults set in the header, and outputFile builds on the file fields that parse has filled.
 */
#include "ArticleCommandOptions.h"

#include "articles/ArticleCsv.h"
#include "articles/ArticleFileNames.h"
#include "common/Formats.h"

#include <QFileInfo>

QString ArticleCommandOptions::parse(const QStringList& args, bool withRange, bool withFile) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = nullptr;
        if (withRange && a == QLatin1String("--from")) {
            target = &from;
        } else if (withRange && a == QLatin1String("--to")) {
            target = &to;
        } else if (withFile && a == QLatin1String("--csv")) {
            target = &csv;
        } else if (withFile && a == QLatin1String("--xlsx")) {
            target = &xlsx;
        } else {
            return QStringLiteral("лишний аргумент: ") + a;
        }
        // The next argument is taken as the value whatever it looks like, so `--csv --xlsx` stores
        // "--xlsx" as the CSV file name.
        if (i + 1 >= args.size()) {
            return a + QStringLiteral(": не указано значение");
        }
        *target = args[++i];
    }
    if (withRange) {
        const QString problem = rangeProblem();
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    if (withFile && csv.isEmpty() && xlsx.isEmpty()) {
        return QStringLiteral("не указан файл --csv или --xlsx");
    }
    if (withFile && !csv.isEmpty() && !xlsx.isEmpty()) {
        return QStringLiteral("укажите один файл: --csv или --xlsx");
    }
    return QString();
}

QString ArticleCommandOptions::rangeProblem() const {
    const auto low = Formats::parseInteger(from);
    const auto high = Formats::parseInteger(to);
    if (!low) {
        return QStringLiteral("--from: нужно целое число, а не «%1»").arg(from);
    }
    if (!high) {
        return QStringLiteral("--to: нужно целое число, а не «%1»").arg(to);
    }
    // Both bounds are known to hold a number from here on, which is what makes the dereferences
    // valid.
    if (*low < 0 || *high < 0) {
        return QStringLiteral("--from и --to не могут быть отрицательными");
    }
    // Equal bounds pass: 5 and 5 is a range of one, while 6 and 5 is turned away.
    if (*low > *high) {
        return QStringLiteral("--from %1 больше --to %2: нечего делать").arg(*low).arg(*high);
    }
    return {};
}

QString ArticleCommandOptions::outputFile(const QString& registerTitle, const QDate& date) const {
    const QString given = workbook() ? xlsx : csv;
    if (QFileInfo(given).isDir()) {
        const QString name = ArticleFileNames::defaultSaveName(registerTitle, date);
        return given + u'/' + (workbook() ? ArticleFileNames::xlsxFileName(name) : ArticleCsv::csvFileName(name));
    }
    // A workbook name can come back different from what was typed, so callers must check and write
    // the returned name, not the option's value.
    return workbook() ? ArticleFileNames::xlsxFileName(given) : given;
}
