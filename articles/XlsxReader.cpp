/*
 * Turns the bytes of an .xlsx archive into a WorkbookTable holding one worksheet as text. read()
 * follows the package's relationships to the workbook part, picks a sheet, loads the shared
 * strings and date styles, and only then parses the sheet, because its cells refer to both by
 * index. Each part passes through parsePart, which streams the unpacked data from a ZipEntryDevice
 * into an XML reader and reports archive, size and XML faults. Failures travel up as false or
 * nullopt with the reason in the caller's error string, and no partly filled table is returned.
 */
#include "XlsxReader.h"

#include "XlsxStyles.h"

#include <QDir>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <bitset>
#include <functional>
#include <vector>

namespace XlsxReader {

namespace {

const QString kNotWorkbook = QStringLiteral("Файл не является книгой Excel.");

QString damaged(QString why) {
    // Trailing full stops are cut because the message template adds its own; library texts may or
    // may not end with one.
    while (why.endsWith(u'.')) {
        why.chop(1);
    }
    return QStringLiteral("Книга Excel повреждена: %1.").arg(why);
}

// The archive over the bytes in memory; the bytes must outlive it.
class ZipArchive {
public:
    explicit ZipArchive(const QByteArray& bytes) {
        zip_error_t err;
        zip_error_init(&err);
        // The 0 tells libzip not to free the buffer, which stays the property of the QByteArray.
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &err);
            if (!m_zip) {
                // A successful open hands the source over to the archive; after a failed one it
                // still belongs to this code and must be freed here.
                zip_source_free(source);
            }
        }
        zip_error_fini(&err);
    }
    ~ZipArchive() {
        if (m_zip) {
            zip_discard(m_zip);
        }
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    zip_t* handle() const { return m_zip; }
    zip_int64_t locate(const QString& part) const {
        // Part names are compared without regard to case, and a missing part gives -1. The archive
        // must have opened, which read() checks through handle() before the first lookup.
        return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
    }

private:
    zip_t* m_zip = nullptr;
};

// One unpacked part, read as the XML reader asks for it. It ends in an error past the size the archive states
// for it (a packed bomb may state a small one) and past the part limit, so that a small archive cannot unpack
// into gigabytes.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(zip_file_t* file, qint64 statedSize) : m_file(file), m_statedSize(statedSize) {}

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_end && QIODevice::bytesAvailable() == 0; }
    // How much is left to unpack is not known, so one extra byte is reported until the end is
    // seen. Otherwise a reader could take an empty buffer for the end of the part.
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + (m_end ? 0 : 1); }

    bool pastStatedSize() const { return m_pastStatedSize; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_end) {
            // Once ended, the device repeats its verdict: -1 after a fault, 0 after a normal end.
            return m_failed || m_pastStatedSize ? -1 : 0;
        }
        if (maxSize <= 0) {
            return 0; // a read of nothing says nothing about the end
        }
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_failed = m_end = true;
            return -1;
        }
        m_read += n;
        // With a stated size of 100, the read that brings the total to 101 fails, and none of its
        // bytes are passed on. A total equal to the stated size is accepted.
        if (m_read > m_statedSize) {
            m_pastStatedSize = m_end = true;
            return -1;
        }
        m_end = n == 0;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    qint64 m_statedSize;
    qint64 m_read = 0;
    bool m_end = false;
    bool m_pastStatedSize = false;
    bool m_failed = false;
};

// Runs `parse` over the XML of one part. `parse` returns false with its own reason for faults of content.
bool parsePart(const ZipArchive& zip, const QString& part, QString* error,
               const std::function<bool(QXmlStreamReader&)>& parse) {
    const zip_int64_t index = zip.locate(part);
    if (index < 0) {
        *error = damaged(QStringLiteral("нет части %1").arg(part));
        return false;
    }
    const qint64 limit = WorkbookTable::kMaxPartBytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be present in the archive's record, since both the limit below and the
    // device's running check depend on it.
    if (zip_stat_index(zip.handle(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        *error = damaged(QString::fromUtf8(zip_strerror(zip.handle())));
        return false;
    }
    if (st.size > zip_uint64_t(limit)) {
        *error = QStringLiteral("Книга Excel распаковывается больше чем в %1 МБ — это не файл артикулов.")
                     .arg(limit / (1024 * 1024));
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip.handle(), zip_uint64_t(index), 0);
    if (!file) {
        *error = damaged(QString::fromUtf8(zip_strerror(zip.handle())));
        return false;
    }
    ZipEntryDevice device(file, qint64(st.size));
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    const bool parsed = parse(xml);
    bool ok = false;
    // Device faults are tested first, because a broken-off stream also makes the XML reader report
    // an error, and that message would hide the real cause. Only when stream and XML are both in
    // order does the result of `parse`, with its own reason, count.
    if (device.pastStatedSize()) {
        *error = damaged(QStringLiteral("часть %1 распаковывается больше, чем указано в архиве").arg(part));
    } else if (device.failed()) {
        *error = damaged(part + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(file)));
    } else if (xml.hasError()) {
        *error = damaged(QStringLiteral("%1, строка %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    } else {
        ok = parsed;
    }
    // The device does not own the file, so it is closed here, after zip_file_strerror has taken
    // its message from it.
    zip_fclose(file);
    return ok;
}

struct Relationship {
    QString id;
    QString type;
    QString target;
};

// The loop also stops at an XML error with the entries found so far; parsePart sees that error
// afterwards and rejects the part.
std::vector<Relationship> parseRelationships(QXmlStreamReader& xml) {
    std::vector<Relationship> out;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                           a.value(QLatin1String("Target")).toString()});
        }
    }
    return out;
}

struct SheetEntry {
    QString name;
    QString relationshipId;
    bool hidden = false; // state "hidden" or "veryHidden"
};

// The sheets in the workbook's order.
std::vector<SheetEntry> parseSheets(QXmlStreamReader& xml) {
    std::vector<SheetEntry> sheets;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet") {
            continue;
        }
        SheetEntry entry;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            // The relationship id is the attribute that carries a namespace (r:id), while name and
            // state carry none. Testing the namespace rather than the prefix accepts a file that
            // uses another prefix.
            if (a.name() == u"id" && !a.namespaceUri().isEmpty()) {
                entry.relationshipId = a.value().toString();
            } else if (a.name() == u"name" && a.namespaceUri().isEmpty()) {
                entry.name = a.value().toString();
            } else if (a.name() == u"state" && a.namespaceUri().isEmpty()) {
                entry.hidden = a.value() != u"visible";
            }
        }
        sheets.push_back(entry);
    }
    return sheets;
}

// The text of a string item (<si>, <is>): its <t> elements, phonetic runs left out; ends on `endName`.
QString readRichText(QXmlStreamReader& xml, QStringView endName) {
    QString text;
    // Depth of open <rPh> elements; text is taken only at depth 0, so a reading aid does not end
    // up inside the cell's text.
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == endName) {
                break;
            }
        }
    }
    // Decoded after all runs are joined, so an escape split between two <t> elements is recognised
    // too.
    return unescapeText(text);
}

bool parseSharedStrings(QXmlStreamReader& xml, QStringList& strings, QString* error) {
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            if (strings.size() >= WorkbookTable::kMaxCells) {
                *error = QStringLiteral("В книге больше %1 строк текста.").arg(WorkbookTable::kMaxCells);
                return false;
            }
            // Empty items are added as well: cells point to strings by position, and one skipped
            // item would shift all later ones.
            strings << readRichText(xml, u"si");
        }
    }
    return true;
}

// Row of a cell reference (0-based), -1 without digits; past the sheet's limit for absurd numbers.
int rowOfReference(QStringView reference) {
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        ++i;
    }
    if (i == reference.size()) {
        return -1;
    }
    bool ok = false;
    const qint64 row = reference.mid(i).toLongLong(&ok);
    if (!ok || row < 1) {
        return -1;
    }
    return int(std::min<qint64>(row, WorkbookTable::kMaxRows + 1) - 1);
}

// The type attribute decides how the raw value is read. A bad shared string index is reported
// through `error` alone, since the empty text returned with it is also a valid result; the caller
// therefore has to test `error`.
QString cellText(QStringView type, const QString& value, const QString& inlineText, const QStringList& strings,
                 QString* error) {
    if (type == u"s") {
        bool ok = false;
        const qint64 index = value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size()) {
            *error = damaged(QStringLiteral("ссылка на строку текста %1 вне таблицы строк (в ней %2)")
                                 .arg(value.trimmed())
                                 .arg(strings.size()));
            return {};
        }
        return strings[qsizetype(index)];
    }
    if (type == u"inlineStr") {
        return inlineText;
    }
    if (type == u"str") {
        return unescapeText(value);
    }
    if (type == u"b" || type == u"e" || type == u"d") {
        return value.trimmed();
    }
    bool ok = false;
    // Numbers are rewritten in plain form, so "4.82E12" becomes "4820000000000". A value that does
    // not parse, the empty one included, is passed on unchanged.
    const double number = value.trimmed().toDouble(&ok);
    return ok ? WorkbookTable::numberText(number) : value;
}

QString cellName(int row, int column) {
    QString letters;
    // Letters count from 1 without a zero digit, hence the c - 1. Column 27 starts with c = 28,
    // which gives B, then c = 1, which gives A: "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26) {
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    }
    return letters + QString::number(row + 1);
}

// Holds references only, so the strings and styles must outlive the parse; both are locals of
// read().
struct SheetContext {
    const QStringList& strings;
    const std::vector<bool>& dateStyles; // per cell format: whether it shows a date or time
};

bool parseSheet(QXmlStreamReader& xml, const SheetContext& context, WorkbookTable& table, QString* error) {
    int row = -1;
    int column = -1;
    // Which cells were given, per row: a second cell of one reference is an error, never a silent replacement.
    std::vector<std::bitset<WorkbookTable::kMaxColumns>> given;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without a number follows the previous one. `row` is 0-based and the number
            // 1-based, so the next number is row + 2: from the initial -1 it is 1.
            const qint64 number = r.isEmpty() ? row + 2 : r.toLongLong(&ok);
            if (!ok || number < 1) {
                *error = damaged(QStringLiteral("номер строки «%1»").arg(r));
                return false;
            }
            row = int(std::min<qint64>(number, WorkbookTable::kMaxRows + 1) - 1);
            // The first cell without a reference in this row then lands in column 0.
            column = -1;
            continue;
        }
        if (xml.name() != u"c") {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString reference = attributes.value(QLatin1String("r")).toString();
        const QString type = attributes.value(QLatin1String("t")).toString();
        bool styleOk = false;
        const qsizetype style = attributes.value(QLatin1String("s")).toLongLong(&styleOk);
        const bool dateStyle =
            styleOk && style >= 0 && style < qsizetype(context.dateStyles.size()) && context.dateStyles[size_t(style)];
        if (!reference.isEmpty()) {
            // A cell's own reference overrides both the enclosing row and the running column, and
            // later cells without a reference continue from it.
            column = columnOfReference(reference);
            const int referenceRow = rowOfReference(reference);
            if (column < 0 || referenceRow < 0) {
                *error = damaged(QStringLiteral("ссылка на ячейку «%1»").arg(reference));
                return false;
            }
            row = referenceRow;
        } else {
            ++column;
        }
        // Only positions inside the limits are tracked, which keeps the bitset index valid and
        // bounds the growth of `given`. Cells outside go on to table.set, which refuses them if
        // they hold text.
        if (row >= 0 && row < WorkbookTable::kMaxRows && column >= 0 && column < WorkbookTable::kMaxColumns) {
            if (size_t(row) >= given.size()) {
                given.resize(size_t(row) + 1);
            }
            if (given[size_t(row)].test(size_t(column))) {
                *error = damaged(QStringLiteral("ячейка %1 указана дважды")
                                     .arg(reference.isEmpty() ? cellName(row, column) : reference));
                return false;
            }
            given[size_t(row)].set(size_t(column));
        }
        QString value;
        QString inlineText;
        // Consumes the whole cell up to its </c>. Children other than <v> and <is>, such as a
        // formula, are skipped with their contents, so nothing nested in them is taken for a
        // value.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c") {
                break;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                inlineText = readRichText(xml, u"is");
            } else {
                xml.skipCurrentElement();
            }
        }
        // Stops before a half-read cell is stored; parsePart supplies the message with the line
        // number.
        if (xml.hasError()) {
            return false;
        }
        // A date format counts only for a cell without a type attribute; with one, the type
        // decides.
        const QString text = type.isEmpty() && dateStyle ? XlsxStyles::dateText(value)
                                                         : cellText(type, value, inlineText, context.strings, error);
        // A non-empty `error` is the failure signal from cellText, so the string has to be empty
        // when the parse begins. A cell that comes before any row and has no reference goes to row
        // 0.
        if (!error->isEmpty() || !table.set(std::max(row, 0), column, text, error)) {
            return false;
        }
    }
    return true;
}

QString partFolder(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship's target as a part name: relative to the folder of its source part, or absolute with "/".
QString resolveTarget(const QString& sourceFolder, const QString& target) {
    if (target.startsWith(u'/')) {
        // Archive entries carry no leading slash, so an absolute target loses it.
        return QDir::cleanPath(target.mid(1));
    }
    // From the folder "xl", the target "../data/a.xml" becomes "data/a.xml"; the lookup compares
    // plain names and does not resolve ".." itself.
    return QDir::cleanPath(sourceFolder.isEmpty() ? target : sourceFolder + u'/' + target);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a part at the root gives a name
// starting with "_rels/".
QString relationshipsOf(const QString& part) {
    const QString folder = partFolder(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

} // namespace

// Reads the letters as a base-26 number: "AB12" gives 1, then 1 * 26 + 2 = 28, and returns the
// 0-based 27. At most four letters are taken, so the sum cannot overflow; no letters, or a fifth
// one, gives -1.
int columnOfReference(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 4; ++i) {
        const QChar c = reference[i].toUpper();
        if (c < u'A' || c > u'Z') {
            break;
        }
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    if (i == 0 || (i < reference.size() && reference[i].isLetter())) {
        return -1;
    }
    return column - 1;
}

QString unescapeText(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) {
        return text;
    }
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    // Each match is replaced once and the search goes on after it, so "_x005F_x000D_" yields the
    // literal text "_x000D_" and not a carriage return.
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

std::optional<WorkbookTable> read(const QByteArray& bytes, QString* error, const QString& wanted) {
    const ZipArchive zip(bytes);
    if (!zip.handle()) {
        *error = kNotWorkbook;
        return std::nullopt;
    }
    // The package's relationships name the workbook part; the workbook's name its sheets and shared strings.
    QString workbook = QStringLiteral("xl/workbook.xml");
    // The root relationships are optional: without them, or without an officeDocument entry, the
    // usual workbook path stays in force.
    if (zip.locate(QStringLiteral("_rels/.rels")) >= 0) {
        std::vector<Relationship> root;
        if (!parsePart(zip, QStringLiteral("_rels/.rels"), error, [&](QXmlStreamReader& xml) {
                root = parseRelationships(xml);
                return true;
            })) {
            return std::nullopt;
        }
        for (const Relationship& r : root) {
            if (r.type.endsWith(QLatin1String("/officeDocument"))) {
                workbook = resolveTarget(QString(), r.target);
                break;
            }
        }
    }
    // An archive that lacks these parts is some other kind of zip file, so it is called no
    // workbook rather than a damaged one.
    if (zip.locate(workbook) < 0 || zip.locate(relationshipsOf(workbook)) < 0) {
        *error = kNotWorkbook;
        return std::nullopt;
    }
    std::vector<Relationship> rels;
    std::vector<SheetEntry> sheets;
    if (!parsePart(zip, relationshipsOf(workbook), error,
                   [&](QXmlStreamReader& xml) {
                       rels = parseRelationships(xml);
                       return true;
                   }) ||
        !parsePart(zip, workbook, error, [&](QXmlStreamReader& xml) {
            sheets = parseSheets(xml);
            return true;
        })) {
        return std::nullopt;
    }

    const QString folder = partFolder(workbook);
    QString sheet;
    QString sheetName;
    QString sharedStrings;
    // The first worksheet the user sees; a hidden one only when every worksheet is hidden.
    for (const bool takeHidden : {false, true}) {
        for (const SheetEntry& entry : sheets) {
            for (const Relationship& r : rels) {
                // The first match wins, because a filled `sheet` blocks all later ones. A hidden
                // sheet asked for by name is still found on the second pass, and the type test
                // leaves out entries that are not worksheets, such as chart sheets.
                if (sheet.isEmpty() && entry.hidden == takeHidden && r.id == entry.relationshipId &&
                    (wanted.isEmpty() || entry.name == wanted) && r.type.endsWith(QLatin1String("/worksheet"))) {
                    sheet = resolveTarget(folder, r.target);
                    sheetName = entry.name;
                }
            }
        }
    }
    QString styles;
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String("/sharedStrings"))) {
            sharedStrings = resolveTarget(folder, r.target);
        } else if (r.type.endsWith(QLatin1String("/styles"))) {
            styles = resolveTarget(folder, r.target);
        }
    }
    if (sheet.isEmpty()) {
        *error = QStringLiteral("В книге Excel нет листа.");
        return std::nullopt;
    }

    QStringList strings;
    if (!sharedStrings.isEmpty() && !parsePart(zip, sharedStrings, error, [&](QXmlStreamReader& xml) {
            return parseSharedStrings(xml, strings, error);
        })) {
        return std::nullopt;
    }
    std::vector<bool> dateStyles;
    // A styles part that is named but absent is tolerated, leaving no cell with a date style; a
    // named but absent shared strings part ends the read.
    if (!styles.isEmpty() && zip.locate(styles) >= 0 && !parsePart(zip, styles, error, [&](QXmlStreamReader& xml) {
            dateStyles = XlsxStyles::parseDateStyles(xml);
            return true;
        })) {
        return std::nullopt;
    }
    WorkbookTable table;
    table.sheetName = sheetName;
    // parseSheet takes any text in `error` as a failure, so a message left over from the caller
    // would reject the first cell.
    error->clear();
    const SheetContext context{strings, dateStyles};
    if (!parsePart(zip, sheet, error, [&](QXmlStreamReader& xml) { return parseSheet(xml, context, table, error); })) {
        return std::nullopt;
    }
    return table;
}

} // namespace XlsxReader
