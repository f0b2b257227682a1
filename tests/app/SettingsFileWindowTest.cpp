// The window's settings file when it is no file at all, or holds a flag that reads neither way: the window
// comes up with the defaults at once and says which file or key it did not use.
#include "AppTestSupport.h"

#include "app/Form1.h"
#include "app/StyleManager.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(SettingsFileWindow, AFifoALinkToADeviceOrABadFlagGiveDefaultsAndAMessage) {
    const struct {
        const char* what;
        std::function<void(AppFixture&, const QString& path)> make;
        QString message; // part of the first box
    } cases[] = {
        {"FIFO", [](AppFixture&, const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "не читается: это канал (FIFO), а не обычный файл"},
        {"link to /dev/zero", [](AppFixture&, const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
         "не читается: это устройство, а не обычный файл"},
        {"flag of 7", [](AppFixture& f, const QString&) { f.writeFile("XM.lic", "[Seting]\r\nReadKLEF=7\r\n"); },
         "Настройка ReadKLEF=7 в разделе [Seting] файла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        const QString path = QDir(f.dir.path()).filePath("XM.lic");
        c.make(f, path);
        QElapsedTimer clock;
        clock.start();
        f.start();
        EXPECT_LT(clock.elapsed(), 5000) << "the window came up (a FIFO used to hang it for good)";
        EXPECT_EQ(StyleManager::current(), "Windows");
        ASSERT_FALSE(f.boxes.isEmpty());
        EXPECT_EQ(f.boxes[0].caption, "Ошибка");
        EXPECT_TRUE(f.boxes[0].text.contains(path) && f.boxes[0].text.contains(c.message))
            << f.boxes[0].text.toStdString();
    }
}
