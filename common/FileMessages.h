#pragma once

#include <QDir>
#include <QString>

// Why a file the program was to read, or a value in it, was refused; the file is always named.
namespace FileMessages {

inline QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

inline QString missing(const QString& path) {
    return QStringLiteral("Файл %1 не найден").arg(shown(path));
}

// `kind`: "канал (FIFO)", "устройство", "папка", "сокет".
inline QString notRegular(const QString& path, const QString& kind) {
    return QStringLiteral("%1 не читается: это %2, а не обычный файл").arg(shown(path), kind);
}

inline QString tooLarge(const QString& path, qint64 maxBytes) {
    const QString limit = maxBytes >= 16 * 1024 * 1024 ? QStringLiteral("%1 МБ").arg(maxBytes / (1024 * 1024))
                          : maxBytes >= 1024           ? QStringLiteral("%1 КБ").arg(maxBytes / 1024)
                                                       : QStringLiteral("%1 байт").arg(maxBytes);
    return QStringLiteral("Файл %1 не читается: он больше %2").arg(shown(path), limit);
}

inline QString unreadable(const QString& path, const QString& reason) {
    return QStringLiteral("Файл %1 не читается: %2").arg(shown(path), reason);
}

inline QString kindFolder() {
    return QStringLiteral("папка");
}
inline QString kindFifo() {
    return QStringLiteral("канал (FIFO)");
}
inline QString kindDevice() {
    return QStringLiteral("устройство");
}
inline QString kindSocket() {
    return QStringLiteral("сокет");
}
inline QString kindOther() {
    return QStringLiteral("особый файл");
}

// A value of the settings file that cannot be used; the key is named as it stands in the file.
inline QString settingOutOfRange(const QString& file, const QString& section, const QString& key, const QString& value,
                                 const QString& allowed) {
    return QStringLiteral("Настройка %1=%2 в разделе [%3] файла %4 недопустима (допустимо %5)")
        .arg(key, value, section, shown(file), allowed);
}

} // namespace FileMessages
