#pragma once

#include <QString>
#include <QStringList>

// Every command the program sends to a register, as a command number and its TAB-ended data fields.
// The answers' fields are read with GetField by the operations.
struct RegisterCommand {
    QString number;
    QString data;
};

namespace RegisterCommands {

// 255: a register parameter; field 1 of the answer is its value.
// Names used: "IDnumber", "Header" with index 0..9, "FMnumber", "Fiscalized", "nZreport".
RegisterCommand readParameter(const QString& name, const QString& index = QString());
// 62: the register's clock; field 1 begins with dd-mm-yy.
RegisterCommand readClock();

// 107: the article table.
RegisterCommand articleExtent();                         // "L": field 1 bounds the walk
RegisterCommand firstArticle(const QString& startCode);  // "F": the first article at or after the code
RegisterCommand nextArticle();                           // "N"
RegisterCommand writeArticle(const QStringList& fields); // "P" and the article's fields
RegisterCommand deleteAllArticles();                     // "D", "A", empty

// Joins fields, each followed by TAB.
QString fields(const QStringList& values);

} // namespace RegisterCommands
