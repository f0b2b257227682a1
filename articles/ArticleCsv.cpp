#include "ArticleCsv.h"

#include "common/Win1251.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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
    QSaveFile file(result.fileName);
    const QByteArray bytes = encode(sheet);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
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
    return Win1251::decode(bytes);
}

std::optional<QStringList> splitLine(QStringView line, int maxFields) {
    QStringList fields;
    const qsizetype n = line.size();
    if (n == 0) {
        return fields;
    }
    fields.reserve(std::min<qsizetype>(line.count(u';') + 1, maxFields + 1));
    qsizetype i = 0;
    while (true) {
        if (fields.size() >= maxFields) {
            return std::nullopt;
        }
        QString field;
        if (line[i] == u'"') {
            ++i;
            while (i < n) {
                const qsizetype quote = line.indexOf(u'"', i);
                if (quote < 0) {
                    field += line.sliced(i); // no closing quote: the field runs to the line's end
                    i = n;
                    break;
                }
                field += line.sliced(i, quote - i);
                i = quote + 1;
                if (i < n && line[i] == u'"') {
                    field += u'"';
                    ++i;
                    continue;
                }
                break;
            }
        }
        // Bare text, or what follows a closing quote up to the separator, is taken as it stands.
        qsizetype end = line.indexOf(u';', i);
        if (end < 0) {
            end = n;
        }
        if (field.isEmpty()) {
            field = line.sliced(i, end - i).toString();
        } else {
            field += line.sliced(i, end - i);
        }
        fields.append(std::move(field));
        if (end >= n) {
            return fields;
        }
        i = end + 1; // past the ";"; a line that ends with it has an empty last field
        if (i == n) {
            fields.append(QString());
            return fields.size() > maxFields ? std::nullopt : std::optional<QStringList>(fields);
        }
    }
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
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        if (int(table.lines.size()) >= kMaxLines) {
            return fail(QStringLiteral("В файле больше %1 строк.").arg(kMaxLines));
        }
        auto fields = splitLine(QStringView(text).mid(start, end - start));
        if (!fields) {
            return fail(QStringLiteral("В строке %1 больше %2 полей.").arg(table.lines.size() + 1).arg(kMaxFields));
        }
        table.maxFields = std::max(table.maxFields, int(fields->size()));
        table.lines.push_back(std::move(*fields));
        if (qint64(table.lines.size()) * std::max(table.maxFields, 1) > kMaxCells) {
            return fail(QStringLiteral("В файле больше %1 ячеек.").arg(kMaxCells));
        }
        start = end;
        if (start < n && text[start] == u'\r') {
            ++start;
            if (start < n && text[start] == u'\n') {
                ++start;
            }
        } else if (start < n) {
            ++start;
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (file.size() > kMaxFileBytes) {
        result.error = QStringLiteral("Файл больше %1 МБ — это не файл артикулов.").arg(kMaxFileBytes / (1024 * 1024));
        return result;
    }
    // A device that reports no size (a pipe) is still read no further than the limit allows.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    const auto table = parse(bytes, &result.error);
    if (!table) {
        return result;
    }
    apply(sheet, *table);
    result.ok = true;
    return result;
}

} // namespace ArticleCsv
