/*
 * Checks that the settings file is edited in place: load() reads it, the read calls return a
 * stored value or the given default, the write calls change the copy in memory, and save() puts it
 * back on disk. Comparisons are made on raw bytes, because text the program does not own must
 * survive unchanged.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
} // namespace

TEST(IniFile, WriteChangesOnlyItsKeyAndKeepsEveryOtherByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("XM.lic");
    // Windows-1251 text in another section, odd spacing, a comment and no final line break.
    const QByteArray before = "; \xCA\xEE\xEC\xEC\xE5\xED\xF2\r\n[Other]\r\nName=\xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n"
                              "[Seting]\r\nReadKLEF = 1\r\nSetStyle=Windows";
    writeAll(path, before);
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    // Section and key are found whatever their case: the file spells them [Seting] and SetStyle.
    EXPECT_EQ(ini.readString("seting", "setstyle", "x"), "Windows");
    EXPECT_EQ(ini.readString("Other", "Name", ""), QStringLiteral("Привет"));
    ini.writeString("Seting", "ReadKLEF", "0");
    ini.writeString("Seting", "Report", "1");
    ini.writeString("New", "Key", QStringLiteral("Значение"));
    ASSERT_TRUE(ini.save());
    // Only what follows the equals sign is replaced, so "ReadKLEF = 1" turns into "ReadKLEF =0".
    // The unfinished last line gets its CRLF before Report joins the end of the section, and the
    // new section follows at the end of the file.
    EXPECT_EQ(readAll(path), "; \xCA\xEE\xEC\xEC\xE5\xED\xF2\r\n[Other]\r\nName=\xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n"
                             "[Seting]\r\nReadKLEF =0\r\nSetStyle=Windows\r\nReport=1\r\n"
                             "[New]\r\nKey=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n");
}

TEST(IniFile, BooleansAndMissingFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("XM.lic");
    IniFile missing(path);
    EXPECT_FALSE(missing.load());
    EXPECT_TRUE(missing.readBool("Seting", "ReadKLEF", true));

    writeAll(path, "[Seting]\nA=1\nB=0\nC=true\nD=FALSE\nE=maybe\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_TRUE(ini.readBool("Seting", "A", false));
    EXPECT_FALSE(ini.readBool("Seting", "B", true));
    EXPECT_TRUE(ini.readBool("Seting", "C", false));
    EXPECT_FALSE(ini.readBool("Seting", "D", true));
    // "maybe" is no known boolean, so the default comes back.
    EXPECT_TRUE(ini.readBool("Seting", "E", true));
    ini.writeBool("Seting", "F", false);
    ASSERT_TRUE(ini.save());
    // The added line ends in a bare LF like the rest of this file, where the CRLF file above got
    // CRLF.
    EXPECT_TRUE(readAll(path).endsWith("E=maybe\nF=0\n"));
}

TEST(IniFile, GarbageReadsAsDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath("XM.lic");
    QByteArray junk;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so the sequence passes through all 256 byte values, 16 times each in 4096
        // bytes.
        junk.append(char((i * 131) % 256));
    }
    writeAll(path, junk);
    IniFile ini(path);
    ini.load();
    EXPECT_EQ(ini.readString("Seting", "SetStyle", "Windows"), "Windows");
    ini.writeString("Seting", "SetStyle", "Fusion");
    // A written value can be read back at once, before any save().
    EXPECT_EQ(ini.readString("Seting", "SetStyle", "Windows"), "Fusion");
}
