#pragma once

#include <QString>
#include <QStringList>

// The options of the article subcommands: the code range ("с" and "по" of the window) and the CSV file.
struct ArticleCommandOptions {
    QString from = QStringLiteral("1");
    QString to = QStringLiteral("100000");
    QString csv;

    // Parses `--from A`, `--to B` and `--csv FILE`; an error text for anything else or a missing value.
    QString parse(const QStringList& args, bool withRange, bool withCsv);
};
