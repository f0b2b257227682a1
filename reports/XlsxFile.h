#pragma once

#include "common/OpStatus.h"

#include <QByteArray>
#include <QString>

struct lxw_workbook;

// One .xlsx workbook being written: rows go straight to disk (a year of sales stays small), into a file beside
// the target that replaces it whole at the end, so a failed export never leaves half a workbook or loses the old.
class XlsxFile {
public:
    explicit XlsxFile(QString path);
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    // Empty when the file cannot be created (see `finish` for the message).
    lxw_workbook* workbook() const { return m_wb; }
    // Closes the workbook and, when `status` is ok, puts it in place; the outcome of the whole write.
    OpStatus finish(OpStatus status);

private:
    QString m_path;
    QString m_part;
    QByteArray m_tempFolder;
    lxw_workbook* m_wb = nullptr;
};
