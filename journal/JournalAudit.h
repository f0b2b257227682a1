#pragma once

#include "db/AuditData.h"
#include "db/DbResult.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

class Database;

// "Проверка КЛЭФ": checks what the database holds of a register's journal, with no register connected. The rules
// and their arithmetic are in the README ("Проверка КЛЭФ"); each finding names the register, the Z report and the
// document it concerns.
namespace JournalAudit {

enum class Severity { Error, Warning, Info };

struct Finding {
    Severity severity = Severity::Info;
    QString zn;
    std::optional<qint64> z;
    std::optional<qint64> document;
    QString text;
    QDate day; // the day it concerns (the Z report's, the document's); what a period keeps
};

// The register's findings, Z reports in ascending order, each Z's findings together.
QVector<Finding> check(const QString& zn, const AuditData& data);
// Reads the register's journal through the calling thread's connection and checks it.
DbResult<QVector<Finding>> checkStored(Database& db, const QString& zn);
// Only the findings of days within [from, to] (either bound may be invalid: open).
QVector<Finding> inPeriod(const QVector<Finding>& findings, const QDate& from, const QDate& to);

QString severityText(Severity s); // "ошибка", "предупреждение", "сведения"
// SEVERITY<TAB>ZN<TAB>Z<TAB>DOCUMENT<TAB>TEXT, empty fields where they do not apply.
QString line(const Finding& f);
// The same five fields, for other separators (CSV).
QStringList fields(const Finding& f);
bool hasErrors(const QVector<Finding>& findings);

// Tax group letter of a line's tax_pr ("1" to "5" are А, Б, В, Г, Х); -1 when it is none of them.
int groupOf(const QString& taxPr);
QString groupLetter(int group);

} // namespace JournalAudit
