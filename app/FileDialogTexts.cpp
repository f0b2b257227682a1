/*
 * Sits between the file dialog and its file system model and words the size, type and date columns
 * itself. The name column, other roles and other source models pass through unchanged.
 */
#include "FileDialogTexts.h"

#include "common/Formats.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace {
// The file list's columns.
enum Column { Name, Size, Type, Modified };
} // namespace

QString FileDialogTexts::sizeText(qint64 bytes) {
    if (bytes < 1024) {
        return QStringLiteral("%1 байт").arg(bytes);
    }
    const QLocale locale;
    const char16_t* units[] = {u"КБ", u"МБ", u"ГБ", u"ТБ"};
    double value = double(bytes) / 1024;
    int unit = 0;
    // 5000 bytes become 4.88 and stay in the first unit, shown with one decimal as 4.9; from 10 up
    // there are no decimals. The limit of 3 keeps unit inside the array, so huge sizes stay in the
    // last unit.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(locale.toString(value, 'f', value < 10 ? 1 : 0),
                                       QString::fromUtf16(units[unit]));
}

QVariant FileDialogTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == Name) {
        return QIdentityProxyModel::data(index, role);
    }
    // The file system model knows only its own indexes, so the proxy's index is mapped first.
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
    case Size:
        return info.isDir() ? QString() : sizeText(files->size(source));
    case Type:
        if (info.isDir()) {
            return QStringLiteral("Папка");
        }
        return info.suffix().isEmpty() ? QStringLiteral("Файл")
                                       : QStringLiteral("Файл %1").arg(info.suffix().toUpper());
    case Modified: {
        const QDateTime at = files->lastModified(source);
        return at.isValid() ? Formats::dateText(at.date()) + u' ' + at.time().toString(QStringLiteral("hh:mm"))
                            : QString();
    }
    default:
        return QIdentityProxyModel::data(index, role);
    }
}
