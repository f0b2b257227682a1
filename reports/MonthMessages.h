/*
 * Supplies the Russian texts of the month workbook and the messages around saving it. The header
 * functions list their columns from left to right, while the sheet functions in MonthWorkbook.cpp
 * fill cells by position alone, so a header and the code that writes its rows must change
 * together.
 */
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Texts of the accountant's month workbook: sheet names, column headers, notes.
namespace MonthMessages {

// Becomes a tab name, so it must keep Excel's rules: at most 31 characters, with no slashes,
// colons, asterisks, question marks or square brackets.
inline QString zSheet() {
    return QStringLiteral("Z-отчёты");
}
inline QString daySheet() {
    return QStringLiteral("По дням");
}
inline QString articleSheet() {
    return QStringLiteral("По товарам");
}
inline QString groupSheet() {
    return QStringLiteral("По группам налога");
}

inline QString total() {
    return QStringLiteral("Итого");
}
// Labels the subtotal of the article lines alone; the row under receiptDiscounts() then leads from
// it to the month's net.
inline QString articleLinesTotal() {
    return QStringLiteral("Итого по строкам");
}
inline QString receiptDiscounts() {
    return QStringLiteral("Скидки и наценки чеков");
}
inline QString spreadDiscounts() {
    return QStringLiteral("Скидки на несколько групп");
}
// Stands in the first turnover cell of a Z report that was not read, in place of its amounts.
inline QString notRead() {
    return QStringLiteral("не прочитан");
}
inline QString agrees() {
    return QStringLiteral("сходится");
}
inline QString differs() {
    return QStringLiteral("расхождение");
}
// Takes precedence over the other two verdicts when a group is marked undecided, even if its sums
// happen to match.
inline QString notCompared() {
    return QStringLiteral("не сверяется");
}

inline QString noData(const QDate& month) {
    return QStringLiteral("Нет данных за %1").arg(month.toString(QStringLiteral("MM-yyyy")));
}

// The window's command "Для бухгалтера…": the proposed file name (`zn` empty: every register) and the outcome.
inline QString fileName(const QDate& month, const QString& zn) {
    // The year comes first so that the files sort by month. Both values go in with one arg() call,
    // so a percent sign in `zn` is not taken for a placeholder.
    return QStringLiteral("Бухгалтеру %1 %2.xlsx")
        .arg(month.toString(QStringLiteral("yyyy-MM")), zn.isEmpty() ? QStringLiteral("все РРО") : zn);
}
inline QString written(const QString& path, qsizetype zReports, const QString& turnover, const QString& returns) {
    // The amounts arrive as finished text; only the count is turned into digits here.
    return QStringLiteral("Книга для бухгалтера записана:\n%1\nZ-отчётов: %2, оборот %3, возвраты %4")
        .arg(path)
        .arg(zReports)
        .arg(turnover, returns);
}

// Column headers; the Z sheet's groups follow the register's letters.
inline QStringList zHeader(const QStringList& letters) {
    // Two letters give 4 + 2 + 2 + 3 = 11 columns.
    QStringList h{QStringLiteral("РРО"), QStringLiteral("Дата"), QStringLiteral("Z №"), QStringLiteral("Чеков")};
    for (const QString& l : letters) {
        h << QStringLiteral("Оборот %1").arg(l);
    }
    // A second loop, not a pair per letter, because zSheet() writes all turnovers of a report
    // before its returns.
    for (const QString& l : letters) {
        h << QStringLiteral("Возвраты %1").arg(l);
    }
    return h << QStringLiteral("Оборот") << QStringLiteral("Возвраты") << QStringLiteral("Итого");
}
inline QStringList dayHeader() {
    return {QStringLiteral("Дата"),
            QStringLiteral("Чеков"),
            QStringLiteral("Продажи"),
            QStringLiteral("Возвраты"),
            QStringLiteral("Скидки и наценки"),
            QStringLiteral("Итого")};
}
inline QStringList articleHeader() {
    return {QStringLiteral("Код"),   QStringLiteral("Наименование"), QStringLiteral("УКТ ЗЕД"),
            QStringLiteral("Налог"), QStringLiteral("Количество"),   QStringLiteral("Сумма")};
}
inline QStringList groupHeader() {
    return {QStringLiteral("Группа"),        QStringLiteral("Оборот по Z"),       QStringLiteral("Оборот по чекам"),
            QStringLiteral("Возвраты по Z"), QStringLiteral("Возвраты по чекам"), QStringLiteral("Сверка")};
}

} // namespace MonthMessages
