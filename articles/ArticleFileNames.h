#pragma once

#include <QDate>
#include <QString>

// How article files are named, the same for the window's dialogs and the command-line tool.
namespace ArticleFileNames {

// The folder of a register without a title.
inline const QString kNoTitleFolder = QStringLiteral("PPO PLU");

// The user's documents folder (the home folder where the system names none); created when missing.
QString documentsFolder();

// A register title as one folder or file name: characters that a path gives a meaning to become "_",
// so that a title read from a register can never point outside the documents folder.
QString safeName(const QString& title);

// RegisterFileFolder: `documents`, "/" and the register's title, or "PPO PLU" without a title.
QString registerFileFolder(const QString& documents, const QString& registerTitle);

// The name proposed for saving: the brand label's caption, "_" and the date as dd-MM-yy, then `extension`
// (".xlsx" for workbooks; none for CSV, whose writer appends its own).
QString defaultSaveName(const QString& caption, const QDate& date, const QString& extension = {});

// The workbook actually written for a chosen name: ".xlsx" stays, ".xls" becomes ".xlsx" (the file is always
// the newer format), any other name gets ".xlsx" appended.
QString xlsxFileName(const QString& chosen);

} // namespace ArticleFileNames
