#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// An INI file read and written the way Windows programs do: sections and keys compare without case,
// a write changes only the line of its key (or adds one), and every other byte of the file stays as it was.
// The text may be Windows-1251; keys and values are converted with that code page.
class IniFile {
public:
    explicit IniFile(QString path);

    // The most a settings file may hold; anything longer is not ours.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Loads the file; a missing or unreadable file reads as empty (false returned). Only a regular file is
    // read (see RegularFile); why another one was refused is in error(), a missing file is no error.
    bool load();
    const QString& error() const { return m_error; }
    // Writes the whole file atomically; false when it cannot be written or was refused by load().
    bool save();

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // 1/0 and true/false (any case); anything else gives the fallback.
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value) {
        writeString(section, key, value ? "1" : "0");
    }

    const QString& path() const { return m_path; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QString m_path;
    QByteArray m_bytes;
    QString m_error;
};
