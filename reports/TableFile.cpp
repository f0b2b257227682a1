/*
 * Pulls a table out of a Source and puts it on disk. write() hands the work to the CSV or the
 * workbook writer by format, and both go the same way: titles, then rows 0 to rowCount - 1 asked
 * for one by one, then the footer after an empty line. The workbook writer keeps its place and its
 * first error in a Sheet. Success comes back as an empty string, failure as a text for the user.
 */
#include "TableFile.h"

#include "XlsxFile.h"

#include "articles/ArticleCsv.h"
#include "common/Win1251.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace TableFile {

namespace {

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Ошибка записи файла %1: %2").arg(path, reason);
}

QString writeCsv(const QString& path, const Source& s) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return cannotWrite(path, file.errorString());
    }
    auto put = [&file](const QStringList& cells) {
        QString line;
        for (int c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                line += u';';
            }
            line += ArticleCsv::quoteCell(cells[c]);
        }
        // The result of write() is not looked at here: QSaveFile remembers a failed write, and
        // commit() then fails too.
        file.write(Win1251::encode(line + QStringLiteral("\r\n")));
    };
    put(s.titles);
    for (int r = 0; r < s.rowCount; ++r) {
        put(s.row(r));
    }
    if (!s.footer.isEmpty()) {
        // No cells give a bare CRLF, the empty line before the footer.
        put({});
        for (const QStringList& line : s.footer) {
            put(line);
        }
    }
    if (!file.commit()) {
        return cannotWrite(path, file.errorString());
    }
    return {};
}

// Keeps the next free row and the first error of the library. Once an error is set, put() writes
// no more cells, so a caller may check after a whole row.
class Sheet {
public:
    Sheet(lxw_workbook* book, lxw_worksheet* sheet) : m_sheet(sheet) {
        m_bold = workbook_add_format(book);
        format_set_bold(m_bold);
    }

    void put(const QStringList& cells, const QList<bool>& numeric, bool bold = false) {
        for (int c = 0; c < cells.size() && m_error == LXW_NO_ERROR; ++c) {
            const QString& text = cells[c];
            // The cell stays blank, but the column number still advances, so later cells keep
            // their place.
            if (text.isEmpty()) {
                continue;
            }
            bool number = false;
            const double value = c < numeric.size() && numeric[c] ? text.toDouble(&number) : 0.0;
            // A leading zero is part of a code ("0401"), which a number would drop.
            number = number && !(text.size() > 1 && text[0] == u'0' && text[1].isDigit());
            // "0" and "0.5" go in as numbers, since no digit follows their zero; text that is no
            // number goes in as a string.
            m_error = number ? worksheet_write_number(m_sheet, m_row, lxw_col_t(c), value, nullptr)
                             : worksheet_write_string(m_sheet, m_row, lxw_col_t(c), text.toUtf8().constData(),
                                                      bold ? m_bold : nullptr);
        }
        // Moves on even without cells, which is how an empty list leaves an empty row.
        ++m_row;
    }
    bool full() const { return m_row >= LXW_ROW_MAX; }
    lxw_error error() const { return m_error; }

private:
    lxw_worksheet* m_sheet;
    lxw_format* m_bold = nullptr;
    lxw_row_t m_row = 0;
    lxw_error m_error = LXW_NO_ERROR;
};

QString writeXlsx(const QString& path, const Source& s) {
    XlsxFile file(path);
    lxw_workbook* book = file.workbook();
    if (!book) {
        return cannotWrite(path, file.finish({}).error());
    }
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    worksheet_freeze_panes(ws, 1, 0);
    Sheet sheet(book, ws);
    QString failure;
    sheet.put(s.titles, {}, true);
    for (int r = 0; r < s.rowCount && sheet.error() == LXW_NO_ERROR; ++r) {
        // The titles take row 0, so one row less than LXW_ROW_MAX is left for data.
        if (sheet.full()) {
            failure = QStringLiteral("строки не помещаются на один лист книги Excel");
            break;
        }
        sheet.put(s.row(r), s.numeric);
    }
    if (failure.isEmpty() && !s.footer.isEmpty()) {
        sheet.put({}, {});
        for (const QStringList& line : s.footer) {
            sheet.put(line, {false, true});
        }
    }
    if (failure.isEmpty() && sheet.error() != LXW_NO_ERROR) {
        failure = QString::fromUtf8(lxw_strerror(sheet.error()));
    }
    // finish() is called after a failure as well and is told of it; its own error text is what the
    // user gets.
    const OpStatus written = file.finish(failure.isEmpty() ? OpStatus() : OpStatus::failure(failure));
    return written.ok() ? QString() : cannotWrite(path, written.error());
}

} // namespace

Format formatOf(const QString& path) {
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? Format::Xlsx : Format::Csv;
}

QString write(const QString& path, const Source& source, Format format) {
    return format == Format::Xlsx ? writeXlsx(path, source) : writeCsv(path, source);
}

} // namespace TableFile
