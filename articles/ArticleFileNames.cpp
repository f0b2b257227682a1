/*
 * Builds folder and file names from register titles, captions and the user's choice. Titles and
 * captions pass through safeName before they join a path, and only documentsFolder touches the
 * disk.
 */
#include "ArticleFileNames.h"

#include "common/Formats.h"

#include <QDir>
#include <QStandardPaths>

namespace ArticleFileNames {

QString documentsFolder() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) {
        docs = QDir::homePath();
    }
    QDir().mkpath(docs);
    return docs;
}

QString safeName(const QString& title) {
    QString name;
    name.reserve(title.size());
    for (QChar c : title) {
        const bool special = c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
        name += special ? u'_' : c;
    }
    name = name.trimmed();
    // Windows drops trailing dots and spaces from names; "." and ".." would name another folder.
    while (name.endsWith(u'.') || name.endsWith(u' ')) {
        name.chop(1);
    }
    // Can be empty: a title of "..", or of blanks alone, leaves nothing.
    return name;
}

QString registerFileFolder(const QString& documents, const QString& registerTitle) {
    const QString title = safeName(registerTitle);
    // The cleaned title is tested, not the raw one, so ".." also gets the fallback folder.
    return documents + u'/' + (title.isEmpty() ? kNoTitleFolder : title);
}

QString defaultSaveName(const QString& caption, const QDate& date, const QString& extension) {
    return safeName(caption) + u'_' + Formats::dateText(date) + extension;
}

QString xlsxFileName(const QString& chosen) {
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        return chosen;
    }
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) {
        // Chops the four characters of ".xls", so "Prices.XLS" becomes "Prices.xlsx".
        return chosen.chopped(4) + QLatin1String(".xlsx");
    }
    return chosen + QLatin1String(".xlsx");
}

} // namespace ArticleFileNames
