// Files that are not what they claim: a FIFO, a link to an endless device, a folder, a file past its cap.
#include "common/RegularFile.h"
#include "common/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Regular and Large are made the same way; what sets them apart is the length of their content
// against the cap.
enum class Kind { Regular, Missing, Folder, Fifo, DevZero, Large };

// Makes a file of this kind at `path`.
void make(Kind kind, const QString& path, const QByteArray& content) {
    switch (kind) {
    case Kind::Regular:
    case Kind::Large:
        writeAll(path, content);
        break;
    case Kind::Missing:
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Kind::Fifo:
        // Nobody opens the other end of this FIFO, so an ordinary blocking open for reading would
        // wait forever.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Kind::DevZero:
        // Reading through this link never reaches an end of file, so reading until the end would
        // not finish.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    }
}

TEST(RegularFile, OnlyRegularFilesAreReadAndNeverPastTheCap) {
    const struct {
        Kind kind;
        QByteArray content;
        RegularFile::Problem problem;
        const char* reason; // part of the refusal
    } cases[] = {
        {Kind::Regular, "abc", RegularFile::Problem::None, ""},
        {Kind::Regular, QByteArray(16, 'x'), RegularFile::Problem::None, ""}, // exactly the cap
        {Kind::Large, QByteArray(17, 'x'), RegularFile::Problem::TooLarge, "больше 16 байт"},
        {Kind::Missing, {}, RegularFile::Problem::Missing, "не найден"},
        {Kind::Folder, {}, RegularFile::Problem::NotRegular, "это папка"},
        {Kind::Fifo, {}, RegularFile::Problem::NotRegular, "это канал (FIFO)"},
        {Kind::DevZero, {}, RegularFile::Problem::NotRegular, "это устройство"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every case gets a folder of its own, removed at the end of the pass.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f%1.fr3").arg(n++));
        make(c.kind, path, c.content);
        QElapsedTimer clock;
        clock.start();
        const RegularFile::Result r = RegularFile::read(path, 16);
        // The time limit shows that the file was judged without waiting for data from it.
        EXPECT_LT(clock.elapsed(), 1000) << path.toStdString();
        EXPECT_EQ(r.problem, c.problem) << path.toStdString();
        if (c.problem == RegularFile::Problem::None) {
            EXPECT_EQ(r.bytes, c.content);
            EXPECT_TRUE(r.error.isEmpty());
        } else {
            // A refusal hands back no bytes at all, not even the first 16 of a file that is too
            // large, and its message must name the path.
            EXPECT_TRUE(r.bytes.isEmpty());
            EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
        }
        // The check alone judges the same, without opening anything.
        EXPECT_EQ(RegularFile::check(path, 16).problem, c.problem) << path.toStdString();
    }
}

// An unusable settings file leaves IniFile working on defaults in memory, but load() reports an
// error and save() must refuse, so the special file stays where it is.
TEST(RegularFile, ASettingsFileThatIsAFifoOrEndlessReadsAsDefaultsAndIsNotReplaced) {
    for (const Kind kind : {Kind::Fifo, Kind::DevZero}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("XM.lic"));
        make(kind, path, {});
        IniFile ini(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(ini.load());
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_TRUE(ini.error().contains(QStringLiteral("XM.lic"))) << ini.error().toStdString();
        EXPECT_EQ(ini.readString("Seting", "SetStyle", "Windows"), "Windows");
        ini.writeString("Seting", "SetStyle", "Jet");
        EXPECT_FALSE(ini.save());
        // isFile() follows links, so it is false for the FIFO and for the link to the device. It
        // would turn true if save() had put an ordinary file in their place.
        EXPECT_FALSE(QFileInfo(path).isFile());
    }
}

TEST(RegularFile, AMissingSettingsFileIsNoError) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("XM.lic")));
    EXPECT_FALSE(ini.load());
    // load() returns false here as well; the empty error is what tells a missing file from an
    // unusable one. Saving is then allowed and creates the file.
    EXPECT_TRUE(ini.error().isEmpty());
    ini.writeString("Seting", "SetStyle", "Jet");
    EXPECT_TRUE(ini.save());
}

} // namespace
