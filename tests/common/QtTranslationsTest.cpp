#include "common/QtTranslations.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QLocale>
#include <QTcpSocket>
#include <QTranslator>

#include <gtest/gtest.h>

// The platform's own texts (buttons, socket errors) come out in Russian once the catalogues are installed.
TEST(QtTranslations, PlatformTextsComeOutInRussian) {
    const QList<QTranslator*> installed = QtTranslations::install(*QCoreApplication::instance());
    ASSERT_EQ(installed.size(), 2) << "qtbase_ru and qtserialport_ru (package qt6-translations-l10n)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QSerialPort", "Operation timed out"),
              QStringLiteral("Время ожидания операции истекло"));

    // A refused connection, as the link's error box shows it.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.61.9"), 5999);
    EXPECT_FALSE(socket.waitForConnected(3000));
    EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(socket.errorString(), QStringLiteral("Отказано в соединении"));

    for (QTranslator* t : installed) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// The window's calendars and file dialogs: Russian month and day names, numbers without group separators. (The
// file list's sizes and types, which Qt's catalogue lacks, come from the window's own model.)
TEST(QtTranslations, TheProgramLocaleIsRussianUkraine) {
    const QLocale before;
    QtTranslations::useProgramLocale();
    const QList<QTranslator*> installed = QtTranslations::install(*QCoreApplication::instance());
    const QLocale l;
    EXPECT_EQ(l.language(), QLocale::Russian);
    EXPECT_EQ(l.territory(), QLocale::Ukraine);
    EXPECT_EQ(l.standaloneMonthName(12), QStringLiteral("декабрь"));
    EXPECT_EQ(l.dayName(1, QLocale::ShortFormat), QStringLiteral("пн"));
    EXPECT_EQ(l.toString(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Folder"), QStringLiteral("Папка"));
    for (QTranslator* t : installed) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(before);
}
