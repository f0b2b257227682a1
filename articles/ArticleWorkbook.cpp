#include "ArticleWorkbook.h"

#include "ArticleFileAccess.h"
#include "ArticleFileCheck.h"
#include "ArticleFileNames.h"
#include "ArticleGrid.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include "common/RegularFile.h"
#include "db/DictionaryStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace ArticleWorkbook {

namespace {

const QString kNotWorkbook = QStringLiteral("Файл не является книгой Excel.");

QString libraryError(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

// Writes the cells into a workbook file at `path`; the reason on failure.
QString writeWorkbook(const ArticleSheet& sheet, const QString& name, const QString& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go straight to disk: a long grid needs no more memory than a short one
    // The library's own temporary files go where the user may write (its default on Windows is the drive's root).
    QByteArray tempFolder = QFile::encodeName(QDir::tempPath());
    options.tmpdir = tempFolder.data();
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(nativePath.constData(), &options);
    if (!book) {
        return QStringLiteral("Не удалось создать книгу Excel.");
    }
    QString failure;
    lxw_worksheet* worksheet = workbook_add_worksheet(book, sheetName(name).toUtf8().constData());
    if (!worksheet) {
        failure = QStringLiteral("Недопустимое имя листа «%1».").arg(sheetName(name));
    }
    for (int r = 0; worksheet && failure.isEmpty() && r < sheet.rowCount(); ++r) {
        const ArticleRow& row = sheet.row(r);
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const QString text = row.text(c);
            if (text.isEmpty()) {
                continue;
            }
            if (text.size() > kMaxCellText) {
                failure = QStringLiteral("В ячейке %1 больше %2 символов.")
                              .arg(ExcelCellName(r + 1, c + 1))
                              .arg(kMaxCellText);
                break;
            }
            const lxw_error written =
                worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
            if (written != LXW_NO_ERROR) {
                failure = QStringLiteral("Ячейка %1: %2").arg(ExcelCellName(r + 1, c + 1), libraryError(written));
                break;
            }
        }
    }
    const lxw_error closed = workbook_close(book); // frees the workbook in every case
    if (failure.isEmpty() && closed != LXW_NO_ERROR) {
        failure = libraryError(closed);
    }
    return failure;
}

} // namespace

QString ExcelCellName(int row, int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26) {
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    }
    return letters + QString::number(row);
}

QString sheetName(const QString& caption) {
    QString name;
    for (QChar c : caption) {
        const bool refused = c.unicode() < 0x20 || QStringView(u"[]:*?/\\").contains(c);
        name += refused ? u'_' : c;
    }
    while (name.startsWith(u'\'')) {
        name.remove(0, 1);
    }
    if (name.size() > 31) {
        // Never cut a character that takes two UTF-16 units in half.
        name.truncate(name[30].isHighSurrogate() ? 30 : 31);
    }
    while (name.endsWith(u'\'')) {
        name.chop(1);
    }
    if (name.trimmed().isEmpty()) {
        return ArticleFileNames::kNoTitleFolder;
    }
    // A name the spreadsheet keeps for itself.
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) {
        name += u'_';
    }
    return name;
}

Result SaveGridXls(const ArticleSheet& sheet, const QString& name, const QString& fileName) {
    Result result;
    result.fileName = fileName;
    result.error = ArticleFileAccess::writeProblem(fileName);
    if (!result.error.isEmpty()) {
        return result;
    }
    // The library writes to a path of its own; the finished file is then put in place whole.
    QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("ravik-XXXXXX.xlsx")));
    if (!temp.open()) {
        result.error = temp.errorString();
        return result;
    }
    temp.close();
    result.error = writeWorkbook(sheet, name, temp.fileName());
    if (!result.error.isEmpty()) {
        return result;
    }
    if (!temp.open()) {
        result.error = temp.errorString();
        return result;
    }
    const QByteArray bytes = temp.readAll();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<WorkbookTable> readWorkbook(const QString& fileName, QString* error) {
    const RegularFile::Result file = RegularFile::read(fileName, WorkbookTable::kMaxFileBytes);
    if (!file) {
        *error = file.error;
        return std::nullopt;
    }
    const QByteArray& bytes = file.bytes;
    // The content decides, not the name: a ZIP package is the newer form, a compound file the old one.
    if (bytes.startsWith("PK\x03\x04")) {
        return XlsxReader::read(bytes, error);
    }
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        return XlsReader::read(fileName, error);
    }
    *error = kNotWorkbook;
    return std::nullopt;
}

void apply(ArticleSheet& sheet, const WorkbookTable& table) {
    const int n = table.rowCount;
    const int m = table.columnCount;
    sheet.setRowCount(n);
    sheet.setColumnCount(m);
    bool widened = false;
    for (int i = 2; i <= n; ++i) {
        const int row = i - 1;
        const QStringList& values = table.rows[size_t(i - 1)];
        auto v = [&](int j) { return values.value(j - 1); };
        // The row becomes the workbook's row: no text of the grid's previous content stays beside it, hidden or
        // not. Marks stay, as for every cell written one at a time.
        for (int c = sheet.row(row).storedWidth() - 1; c >= 0; --c) {
            sheet.setText(c, row, QString());
        }
        sheet.setText(0, row, v(1));
        const QString classCode = v(2);
        const qsizetype hash = classCode.indexOf(u'#');
        for (int j = 2; j <= m; ++j) {
            if (hash < 0) {
                // A code the workbook holds as a number lost its leading zero.
                sheet.setText(j - 1, row, j == 2 ? DictionaryStore::evenCode(v(j)) : v(j));
                continue;
            }
            if (!widened) {
                sheet.setColumnCount(m + 1);
                widened = true;
            }
            if (j == 2) {
                QString name = classCode.mid(hash + 1);
                qsizetype start = 0;
                while (start < name.size() && name[start].unicode() <= 0x20) {
                    ++start;
                }
                sheet.setText(1, row, classCode.left(hash));
                sheet.setText(2, row, name.mid(start));
            } else {
                sheet.setText(j, row, v(j));
            }
        }
    }
    // Two empty rows follow the data; grown once, so the rows written above keep their marks.
    if (n >= 2) {
        sheet.setRowCount(n + 2);
    }
}

Result LoadGridXls(ArticleSheet& sheet, const QString& fileName) {
    Result result;
    result.fileName = fileName;
    const std::optional<WorkbookTable> table = readWorkbook(fileName, &result.error);
    if (!table) {
        return result;
    }
    if (table->rowCount < 2) {
        result.error = QStringLiteral("В книге нет строк с артикулами (строка 1 — заголовок, артикулы — со строки 2).");
        return result;
    }
    result.sheet = table->sheetName;
    result.error = ArticleFileCheck::problem(*table);
    if (!result.error.isEmpty()) {
        return result;
    }
    apply(sheet, *table);
    result.ok = true;
    return result;
}

Result openArticleWorkbook(ArticleSheet& sheet, const QString& fileName) {
    const Result result = LoadGridXls(sheet, fileName);
    if (result.ok) {
        ArticleGrid::ShellSortC(sheet, ArticleSheet::Code, 1, sheet.rowCount() - 3);
        sheet.setRowCount(std::max(kRowsAfterOpen, sheet.rowCount()));
    }
    return result;
}

} // namespace ArticleWorkbook
