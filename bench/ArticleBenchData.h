#pragma once

#include "articles/ArticleSheet.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// The fifteen cells of a typical article for the article benchmarks, with the given code and name.
inline QStringList benchArticle(qint64 code, const QString& name, int row) {
    QStringList cells = {QString::number(code), QStringLiteral("1905900000"), name,
                         QStringLiteral("%1.50").arg(row % 500)};
    cells << QStringList{"1", "1", "1", "0.000", "1", "4820000000000", "0", "0", "0", "0", "1"};
    return cells;
}

// Fills rows 1 … last of the sheet with typical articles; `codeOfRow` gives each row's code.
template <class CodeOfRow>
void fillBenchArticles(ArticleSheet& sheet, const QString& namePattern, CodeOfRow codeOfRow) {
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QStringList cells = benchArticle(codeOfRow(r), namePattern.arg(r), r);
        for (int c = 0; c < cells.size(); ++c) {
            sheet.setText(c, r, cells[c]);
        }
    }
}

// The shared printout: the figure against its target.
inline void benchReport(const char* what, qint64 ms, int target) {
    std::printf("%-44s %6lld ms  (target < %d ms)%s\n", what, static_cast<long long>(ms), target,
                ms < target ? "" : "  SLOW");
}
