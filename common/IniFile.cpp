/*
 * Keeps a settings file as raw bytes and edits it in place, so comments, key order and line breaks
 * outside the edit survive. Every read and write scans the bytes again through locate, so there is
 * no parsed copy to keep in step. Writes change memory only; save puts them on disk. Call load
 * before save, or the file is replaced by what was written since construction.
 */
#include "IniFile.h"

#include "RegularFile.h"
#include "Win1251.h"

#include <QSaveFile>

namespace {

struct Line {
    qsizetype begin; // first byte of the line
    qsizetype end;   // byte after the line's text (before CR/LF)
    qsizetype next;  // first byte of the following line
};

// CR LF, a lone LF and a lone CR each end one line. For a position inside the bytes, next is
// always further on, which is what lets the loop in locate finish.
Line lineAt(const QByteArray& bytes, qsizetype pos) {
    qsizetype end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
        ++end;
    }
    qsizetype next = end;
    if (next < bytes.size() && bytes[next] == '\r') {
        ++next;
    }
    if (next < bytes.size() && bytes[next] == '\n') {
        ++next;
    }
    return {pos, end, next};
}

QString sectionName(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) {
        return Win1251::decode(t.mid(1, t.size() - 2)).trimmed();
    }
    return {};
}

// Separate from sectionName because "[]" is a header with an empty name, which that function's
// result can't tell from an ordinary line.
bool isSection(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

// Where a key's line is, or where the section ends (to add a key there).
struct Location {
    bool sectionFound = false;
    qsizetype keyBegin = -1, keyEnd = -1; // the key's line text
    qsizetype valueBegin = -1;            // first byte after '='
    qsizetype sectionEnd = -1;            // byte after the section's last non-empty line
};

// Offsets count from the start of the file. In "[a]\r\nx=1\r\n\r\n[b]", looking for x in a gives
// keyBegin 5, valueBegin 7, keyEnd 8 and sectionEnd 10.
Location locate(const QByteArray& bytes, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const Line line = lineAt(bytes, pos);
        const QByteArray text = bytes.mid(line.begin, line.end - line.begin);
        if (isSection(text)) {
            if (inSection) {
                // The next header ends the search, so a later section of the same name is not
                // looked at.
                return loc;
            }
            inSection = sectionName(text).compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                loc.sectionFound = true;
                loc.sectionEnd = line.next;
            }
        } else if (inSection) {
            if (!text.trimmed().isEmpty()) {
                // Blank lines don't move the end, so an added key lands above the gap before the
                // next section.
                loc.sectionEnd = line.next;
            }
            const qsizetype eq = text.indexOf('=');
            // The first of duplicate keys wins. A line starting with "=" has no key and is passed
            // over.
            if (eq > 0 && loc.keyBegin < 0 &&
                Win1251::decode(text.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                loc.keyBegin = line.begin;
                loc.keyEnd = line.end;
                loc.valueBegin = line.begin + eq + 1;
            }
        }
        pos = line.next;
    }
    return loc;
}

// The first line feed decides the style for added lines; a file without one gets CR LF.
QByteArray lineBreakOf(const QByteArray& bytes) {
    const qsizetype lf = bytes.indexOf('\n');
    if (lf > 0 && bytes[lf - 1] == '\r') {
        return "\r\n";
    }
    if (lf >= 0) {
        return "\n";
    }
    return "\r\n";
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load() {
    RegularFile::Result r = RegularFile::read(m_path, kMaxBytes);
    m_bytes = std::move(r.bytes);
    // A missing file returns false but leaves no error, so save can still create it.
    m_error = r.problem == RegularFile::Problem::Missing ? QString() : r.error;
    return bool(r);
}

bool IniFile::save() {
    // A file refused on reading (a FIFO, a link to a device) is not replaced either.
    if (!m_error.isEmpty()) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the old settings intact and makes commit return false.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(m_bytes);
    return file.commit();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const Location loc = locate(m_bytes, section, key);
    if (loc.keyBegin < 0) {
        return std::nullopt;
    }
    // A key with nothing after "=" gives an empty string, not an empty optional, so readString
    // returns that instead of the fallback.
    return Win1251::decode(m_bytes.mid(loc.valueBegin, loc.keyEnd - loc.valueBegin)).trimmed();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const {
    const auto v = value(section, key);
    if (!v) {
        return fallback;
    }
    const QString t = v->trimmed().toLower();
    if (t == "1" || t == "true") {
        return true;
    }
    if (t == "0" || t == "false") {
        return false;
    }
    // Text other than the four accepted forms counts as if the key were absent.
    return fallback;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QByteArray eol = lineBreakOf(m_bytes);
    const QByteArray encoded = Win1251::encode(value);
    const Location loc = locate(m_bytes, section, key);
    if (loc.keyBegin >= 0) {
        // Only the bytes after "=" are replaced, so the key keeps its spelling and the line its
        // break.
        m_bytes.replace(loc.valueBegin, loc.keyEnd - loc.valueBegin, encoded);
        return;
    }
    const QByteArray keyLine = Win1251::encode(key) + '=' + encoded + eol;
    if (loc.sectionFound) {
        QByteArray insert = keyLine;
        // The section's last line may lack a line break when it ends the file.
        if (loc.sectionEnd > 0 && m_bytes[loc.sectionEnd - 1] != '\n' && m_bytes[loc.sectionEnd - 1] != '\r') {
            insert.prepend(eol);
        }
        m_bytes.insert(loc.sectionEnd, insert);
        return;
    }
    // Without a final line break the new header would join the last line and not be recognised as
    // a section.
    if (!m_bytes.isEmpty() && !m_bytes.endsWith('\n') && !m_bytes.endsWith('\r')) {
        m_bytes.append(eol);
    }
    m_bytes.append('[' + Win1251::encode(section) + ']' + eol + keyLine);
}
