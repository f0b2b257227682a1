/*
 * Loads the first worksheet of an .xls file into a WorkbookTable through the FreeXL library.
 * read() opens the file twice: once for its stated dimensions alone, and again with the cells once
 * that size is within the limit. Both opens go through openFirstSheet, which also refuses books
 * without sheets and books with a password. Every cell is then turned into text and stored, and
 * the first failure ends the read with no table.
 */
#include "XlsReader.h"

#include <QFile>

#include <freexl.h>

#include <memory>

namespace XlsReader {

namespace {

// Lets unique_ptr close the FreeXL handle on each return path, early failures included.
struct Closer {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, Closer>;

QString failure(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("Файл не читается.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("Книге Excel не хватило памяти.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("Файл не является книгой Excel.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("В книге Excel нет листа.");
    default:
        return QStringLiteral("Книга Excel повреждена (ошибка %1).").arg(code);
    }
}

// Opens the file (cells loaded or not) with its first sheet selected; nullptr and the reason on failure.
Handle openFirstSheet(const QByteArray& path, bool withCells, QString* error) {
    const void* raw = nullptr;
    const int opened = withCells ? freexl_open(path.constData(), &raw) : freexl_open_info(path.constData(), &raw);
    Handle handle(raw); // closed even after a failed open, as the library asks
    if (opened != FREEXL_OK) {
        *error = failure(opened);
        return nullptr;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        *error = failure(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        return nullptr;
    }
    unsigned int password = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("Книга Excel защищена паролем.");
        return nullptr;
    }
    const int selected = freexl_select_active_worksheet(raw, 0);
    if (selected != FREEXL_OK) {
        *error = failure(selected);
        return nullptr;
    }
    return handle;
}

// Dates and times arrive from the library already as text, so they share the string branch. Null
// text and unlisted cell types give an empty string, which WorkbookTable::set skips without
// counting it as a cell.
QString cellText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return WorkbookTable::numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return QString();
    }
}

} // namespace

std::optional<WorkbookTable> read(const QString& fileName, QString* error) {
    const QByteArray path = QFile::encodeName(fileName);
    unsigned int rows = 0;
    unsigned short columns = 0;
    {
        // The library sets aside room for every cell of the sheet's stated size: check that size first.
        const Handle info = openFirstSheet(path, false, error);
        if (!info) {
            return std::nullopt;
        }
        if (freexl_worksheet_dimensions(info.get(), &rows, &columns) != FREEXL_OK) {
            *error = failure(FREEXL_CRAFTED_FILE);
            return std::nullopt;
        }
        // Widened before multiplying, since the product of the two unsigned counts could wrap in
        // 32 bits and pass the test. A sheet of 20000 rows by 256 columns states 5120000 cells and
        // is refused.
        if (qint64(rows) * columns > WorkbookTable::kMaxCells) {
            *error = QStringLiteral("В книге больше %1 ячеек.").arg(WorkbookTable::kMaxCells);
            return std::nullopt;
        }
    }
    const Handle xls = openFirstSheet(path, true, error);
    if (!xls) {
        return std::nullopt;
    }
    unsigned int loadedRows = 0;
    unsigned short loadedColumns = 0;
    // The second open reads the file anew, so the size checked above holds for these cells only if
    // both opens report the same dimensions.
    if (freexl_worksheet_dimensions(xls.get(), &loadedRows, &loadedColumns) != FREEXL_OK || loadedRows != rows ||
        loadedColumns != columns) {
        *error = failure(FREEXL_CRAFTED_FILE);
        return std::nullopt;
    }
    WorkbookTable table;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.get(), 0, &name) == FREEXL_OK && name) {
        table.sheetName = QString::fromUtf8(name);
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            const int got = freexl_get_cell_value(xls.get(), r, c, &value);
            if (got != FREEXL_OK) {
                *error = failure(got);
                return std::nullopt;
            }
            if (!table.set(int(r), int(c), cellText(value), error)) {
                return std::nullopt;
            }
        }
    }
    return table;
}

} // namespace XlsReader
