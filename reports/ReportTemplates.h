#pragma once

#include "ReportTemplate.h"
#include "SalesFields.h"
#include "common/OpStatus.h"

#include <QByteArray>
#include <QStringList>

// The report templates the program ships: the five sales reports, "Приказ 49" and "Акт проверки КЛЭФ". They live in the
// program's resources and are written to Report/ of the working folder when missing there, where a user may edit them.
namespace ReportTemplates {

// Rep1.fr3, RepGr.fr3, RepGrSk.fr3, RepGrDt.fr3, RepChek.fr3, RepNak.fr3, RepAudit.fr3
const QStringList& fileNames();
// The column the sales view is sorted by before the sales report of this file is printed, while "Автосортировка
// отчёта" is checked: di_pr for the goods reports, data_pr for those by date and by receipt; none for the others.
std::optional<SalesField> autoSortField(const QString& fileName);
// The working folder's Report/ folder.
QString folder(const QString& workFolder);
// The shipped content of a template file; empty for a name that is not shipped.
QByteArray builtIn(const QString& fileName);
// Writes each shipped template missing from Report/ (creating the folder); files already there stay as they are.
OpStatus install(const QString& workFolder);
// The layout a report shows before any template is loaded: the sales by day and article.
ReportTemplate defaultLayout();

} // namespace ReportTemplates
