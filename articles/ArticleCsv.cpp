#include "ArticleCsv.h"

#include "ArticleFileAccess.h"
#include "ArticleFileCheck.h"

#include "common/RegularFile.h"
#include "common/Win1251.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>

namespace ArticleCsv {

QString quoteCell(const QString& text) {
    QString t = text;
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    if (!t.contains(u'"') && !t.contains(u';')) {
        return t;
    }
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + t + u'"';
}

QByteArray encode(const ArticleSheet& sheet) {
    QString text;
    text.reserve(qsizetype(sheet.rowCount()) * (sheet.columnCount() + 8));
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const ArticleRow& row = sheet.row(r);
        for (int c = 0; c < sheet.columnCount(); ++c) {
            if (c > 0) {
                text += u';';
            }
            text += quoteCell(row.text(c));
        }
        text += QLatin1String("\r\n");
    }
    return Win1251::encode(text);
}

QString csvFileName(const QString& chosen) {
    return chosen.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? chosen : chosen + QLatin1String(".csv");
}

Result saveGridCsv(const ArticleSheet& sheet, const QString& chosen) {
    return writeCsvFile(sheet, csvFileName(chosen));
}

Result writeCsvFile(const ArticleSheet& sheet, const QString& fileName) {
    Result result;
    result.fileName = fileName;
    result.error = ArticleFileAccess::writeProblem(fileName);
    if (!result.error.isEmpty()) {
        return result;
    }
    QSaveFile file(result.fileName);
    const QByteArray bytes = encode(sheet);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Line breaks in text[from, to): CR LF counts once.
int lineBreaks(const QString& text, qsizetype from, qsizetype to) {
    int n = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= to || text[i + 1] != u'\n'))) {
            ++n;
        }
    }
    return n;
}

// UTF-8 only when it has to be: bytes that are valid UTF-8 with at least one multi-byte sequence. Plain ASCII
// reads the same either way, and Windows-1251 Cyrillic is almost never valid UTF-8.
bool looksLikeUtf8(const QByteArray& bytes) {
    const bool multiByte = std::any_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; });
    if (!multiByte) {
        return false;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    (void)text;
    return !decoder.hasError();
}

// How often each letter а … я (without ё) stands in Russian text, per thousand letters.
constexpr double kLetterFrequency[32] = {80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35,  44, 32, 67, 110, 28,
                                         47, 55, 63, 26, 3,  10, 5, 14, 7,  4,  0.4, 19, 17, 3,  6,   20};
// The letter (index into the table above) of bytes 0xC0 … 0xDF in KOI8; 0xE0 … 0xFF are the same letters in the
// other case. In Windows-1251 byte 0xC0 + i is letter i.
constexpr int kKoi8Letter[32] = {30, 0,  1,  22, 4,  5,  20, 3, 21, 8,  9, 10, 11, 12, 13, 14,
                                 15, 31, 16, 17, 18, 19, 6,  2, 28, 27, 7, 24, 29, 25, 23, 26};

bool hasBom(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

bool isCleanWin1251(const QByteArray& bytes) {
    static const auto logOf = [] {
        std::array<double, 32> l{};
        for (size_t i = 0; i < l.size(); ++i) {
            l[i] = std::log(kLetterFrequency[i]);
        }
        return l;
    }();
    qsizetype high = 0, letters = 0;
    double win1251 = 0, koi8 = 0; // how likely the letters are as Cyrillic text, read either way
    for (const char b : bytes) {
        const uchar c = uchar(b);
        if (c < 0x80) {
            continue;
        }
        if (c == 0x98) {
            return false; // the one byte Windows-1251 leaves undefined
        }
        ++high;
        if (c < 0xC0) {
            continue;
        }
        ++letters;
        win1251 += logOf[c & 0x1F];
        koi8 += logOf[size_t(kKoi8Letter[c & 0x1F])];
    }
    // Windows-1251 text has its letters at 0xC0 … 0xFF; a DOS code page puts most of them below.
    if (high >= 8 && letters * 10 < high * 8) {
        return false;
    }
    // The same bytes read as KOI8 make words where the Windows-1251 reading does not.
    return letters < 16 || win1251 >= koi8;
}

QString decodeText(const QByteArray& bytes) {
    auto decodeWith = [&](QStringConverter::Encoding encoding, qsizetype bomLength) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(bomLength)));
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return decodeWith(QStringConverter::Utf8, 3);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return decodeWith(QStringConverter::Utf16LE, 2);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return decodeWith(QStringConverter::Utf16BE, 2);
    }
    if (looksLikeUtf8(bytes)) {
        return decodeWith(QStringConverter::Utf8, 0);
    }
    return Win1251::decode(bytes);
}

std::optional<Table> parse(const QByteArray& bytes, QString* error) {
    auto fail = [error](const QString& text) -> std::optional<Table> {
        if (error) {
            *error = text;
        }
        return std::nullopt;
    };
    if (bytes.size() > kMaxFileBytes) {
        return fail(QStringLiteral("Файл больше %1 МБ — это не файл артикулов.").arg(kMaxFileBytes / (1024 * 1024)));
    }
    if (!hasBom(bytes) && !looksLikeUtf8(bytes) && !isCleanWin1251(bytes)) {
        return fail(QStringLiteral("Файл не в кодировке UTF-8 и не в Windows-1251 (другая кодировка, например "
                                   "KOI8-R или DOS): не прочитан, чтобы не записать искажённый текст."));
    }
    const QString text = decodeText(bytes);
    qsizetype controls = 0;
    for (QChar c : text) {
        if (c.unicode() == 0) {
            return fail(QStringLiteral("Файл не текстовый (двоичные данные)."));
        }
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') {
            ++controls;
        }
    }
    if (controls * 20 > text.size()) {
        return fail(QStringLiteral("Файл не текстовый (двоичные данные)."));
    }

    Table table;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1; // the file's own line at position i
    while (i < n) {
        if (int(table.lines.size()) >= kMaxLines) {
            return fail(QStringLiteral("В файле больше %1 строк.").arg(kMaxLines));
        }
        const int recordLine = line;
        QStringList fields;
        // An empty line has no fields; any other line has at least one.
        while (!isLineBreak(text[i])) {
            if (fields.size() >= kMaxFields) {
                return fail(QStringLiteral("В строке %1 больше %2 полей.").arg(recordLine).arg(kMaxFields));
            }
            QString field;
            if (text[i] == u'"') {
                // A quoted field runs to its closing quote, line breaks included; a doubled quote stands for one.
                const int quoteLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const qsizetype quote = text.indexOf(u'"', i);
                    if (quote < 0) {
                        break;
                    }
                    line += lineBreaks(text, i, quote);
                    field += QStringView(text).sliced(i, quote - i);
                    i = quote + 1;
                    if (i < n && text[i] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (!closed) {
                    return fail(QStringLiteral("В строке %1 не закрыта кавычка.").arg(quoteLine));
                }
            }
            // Bare text, or what follows a closing quote up to the separator, is taken as it stands.
            qsizetype end = i;
            while (end < n && text[end] != u';' && !isLineBreak(text[end])) {
                ++end;
            }
            field += QStringView(text).sliced(i, end - i);
            fields.append(std::move(field));
            i = end;
            if (i >= n || text[i] != u';') {
                break;
            }
            ++i; // past the ";"; a line that ends with it has an empty last field
            if (i >= n || isLineBreak(text[i])) {
                if (fields.size() >= kMaxFields) {
                    return fail(QStringLiteral("В строке %1 больше %2 полей.").arg(recordLine).arg(kMaxFields));
                }
                fields.append(QString());
                break;
            }
        }
        table.maxFields = std::max(table.maxFields, int(fields.size()));
        table.lines.push_back(std::move(fields));
        table.fileLines.push_back(recordLine);
        if (qint64(table.lines.size()) * std::max(table.maxFields, 1) > kMaxCells) {
            return fail(QStringLiteral("В файле больше %1 ячеек.").arg(kMaxCells));
        }
        if (i < n && text[i] == u'\r') {
            ++i;
            if (i < n && text[i] == u'\n') {
                ++i;
            }
            ++line;
        } else if (i < n) {
            ++i;
            ++line;
        }
    }
    return table;
}

void apply(ArticleSheet& sheet, const Table& table) {
    sheet.setRowCount(int(table.lines.size()));
    if (table.maxFields > sheet.columnCount()) {
        sheet.setColumnCount(table.maxFields);
    }
    for (int i = 0; i < int(table.lines.size()) && i < sheet.rowCount(); ++i) {
        sheet.setLeadingCells(i, table.lines[size_t(i)]);
    }
}

Result loadGridCsv(ArticleSheet& sheet, const QString& fileName) {
    Result result;
    result.fileName = fileName;
    const RegularFile::Result file = RegularFile::read(fileName, kMaxFileBytes);
    if (!file) {
        result.error = file.error;
        return result;
    }
    const auto table = parse(file.bytes, &result.error);
    if (!table) {
        return result;
    }
    result.error = ArticleFileCheck::problem(*table);
    if (!result.error.isEmpty()) {
        return result;
    }
    apply(sheet, *table);
    result.ok = true;
    return result;
}

} // namespace ArticleCsv
