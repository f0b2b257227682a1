#include "Application.h"
#include "Form1.h"
#include "MessageBox.h"

#include "common/QtTranslations.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ravikpro"));
    QtTranslations::useProgramLocale();
    QtTranslations::install(qapp);

    QString error;
    const auto options = Application::parseArguments(QCoreApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    if (!options->screenshotFolder.isEmpty()) {
        // Nobody is there to close a box: an unusable working folder or database must not stop the pictures.
        MessageBox::answerUnattended();
    }
    Application app(*options);
    app.start();

    if (qEnvironmentVariableIsSet("RAVIK_STARTUP_PROBE")) {
        // For the start-up benchmark: the window is shown once the event loop runs.
        QTimer::singleShot(0, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        });
    }
    if (!options->screenshotFolder.isEmpty()) {
        // Let the window lay itself out and paint before it is photographed.
        QTimer::singleShot(300, [&] {
            const bool ok = app.mainWindow()->writeScreenshots(options->screenshotFolder);
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
