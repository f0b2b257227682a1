#pragma once

#include <QList>

class QCoreApplication;
class QTranslator;

// Qt's own Russian texts: the buttons of message boxes and file dialogs, socket and serial-port errors. The window
// and the command-line tool install them at start-up; the program's own texts are Russian already.
namespace QtTranslations {

// Loads the catalogues found (Qt's translations folder, or "translations" beside the program) and installs them on
// `app`, which owns them. Returns the installed ones; none when the catalogues are missing, and English stays.
QList<QTranslator*> install(QCoreApplication& app);

// The window's default locale, Russian (Ukraine): month and day names of the calendars, sizes in the file
// dialogs. Numbers keep the program's own formats (no group separators; amounts are formatted by the program
// with "." whatever the locale).
void useProgramLocale();

} // namespace QtTranslations
