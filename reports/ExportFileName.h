#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The name a report export proposes: the name kept from the last export with the date once, "Отчёт (16-12-26)",
// and " 2", " 3" … after it while a file of that name is already in the folder.
namespace ExportFileName {

// `base`: the kept name without date or number; `exists` tells whether a file name (with extension) is taken.
QString propose(const QString& base, const QDate& date, const QString& extension,
                const std::function<bool(const QString& fileName)>& exists);
// The kept name of a chosen one (without extension): its date and number, as propose adds them, taken off.
QString baseOf(const QString& chosen);

} // namespace ExportFileName
