/*
 * Installs Qt's Russian catalogues and sets the default locale. For each catalogue the folders are
 * tried in order and the first that loads wins, so one missing catalogue does not stop the other.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

QList<QTranslator*> install(QCoreApplication& app) {
    // Debian keeps them with Qt; a copy of the program on Windows carries them in its own folder.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    QList<QTranslator*> installed;
    for (const char* catalogue : {"qtbase", "qtserialport"}) {
        auto* translator = new QTranslator(&app);
        bool loaded = false;
        for (const QString& folder : folders) {
            // Qt also tries shorter locale names, so qtbase_ru.qm is found for ru_RU.
            if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QLatin1String(catalogue),
                                 QStringLiteral("_"), folder)) {
                loaded = true;
                break;
            }
        }
        if (loaded && QCoreApplication::installTranslator(translator)) {
            installed << translator;
        } else {
            // Otherwise the unused translator would live as long as app, its parent.
            delete translator;
        }
    }
    return installed;
}

void useProgramLocale() {
    QLocale locale(QLocale::Russian, QLocale::Ukraine);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Affects only QLocale objects default-constructed afterwards, so call it before creating
    // windows.
    QLocale::setDefault(locale);
}

} // namespace QtTranslations
