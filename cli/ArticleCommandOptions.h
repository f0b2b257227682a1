#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The options of the article subcommands: the code range ("с" and "по" of the window) and the article file,
// CSV or workbook.
struct ArticleCommandOptions {
    QString from = QStringLiteral("1");
    QString to = QStringLiteral("100000");
    QString csv;
    QString xlsx;

    // Parses `--from A`, `--to B` and one of `--csv FILE` and `--xlsx FILE`; an error text for anything else, a
    // missing value or a range that cannot make sense.
    QString parse(const QStringList& args, bool withRange, bool withFile);
    // Why --from and --to make no sense: not whole numbers, negative, or --from above --to; empty when they do.
    QString rangeProblem() const;

    bool workbook() const { return !xlsx.isEmpty(); }
    // The file a read is written to, named as the window names it: a CSV file exactly as given, a workbook with
    // ".xlsx"; a folder gets the name the window proposes (the register's title, "_" and the date).
    QString outputFile(const QString& registerTitle, const QDate& date) const;
};
