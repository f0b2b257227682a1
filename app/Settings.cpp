/*
 * Reads and writes the program's options in one section of an ini file. Every call builds its own
 * IniFile from the folder path, so nothing read is kept between calls and a save does not alter
 * Values already handed out. load() reports at most one problem, while each saver writes only its
 * own keys and returns the result of the save.
 */
#include "Settings.h"

#include "common/FileMessages.h"
#include "common/IniFile.h"

#include <QDir>

Settings::Settings(QString workingFolder) : m_folder(std::move(workingFolder)) {}

QString Settings::filePath() const {
    return QDir(m_folder).filePath(QLatin1String(kFileName));
}

Settings::Values Settings::load() const {
    IniFile ini(filePath());
    ini.load();
    Values v;
    // A file error is stored first and so wins over a bad flag; among the flags the first bad one
    // is kept.
    v.problem = ini.error();
    const QString s = QLatin1String(kSection);
    // A flag that reads neither way keeps its default, and the user is told which key it was.
    auto flag = [&](const char* key, bool fallback) {
        const QString name = QLatin1String(key);
        const std::optional<QString> text = ini.value(s, name);
        const QString t = text ? text->trimmed().toLower() : QString();
        // A missing key is no problem, but a present empty value is. TRUE passes once lowered, 7
        // is reported.
        if (text && t != u"1" && t != u"0" && t != u"true" && t != u"false" && v.problem.isEmpty()) {
            v.problem =
                FileMessages::settingOutOfRange(ini.path(), s, name, text->trimmed(), QStringLiteral("1 или 0"));
        }
        return ini.readBool(s, name, fallback);
    };
    v.readKlef = flag("ReadKLEF", true);
    v.report = flag("Report", true);
    v.regRro = flag("RegRRO", true);
    v.tablYkt = flag("TablYKT", true);
    v.setStyle = ini.readString(s, QStringLiteral("SetStyle"), QStringLiteral("Windows"));
    // Covers a key that is present with no value, so setStyle never leaves here empty.
    if (v.setStyle.isEmpty()) {
        v.setStyle = QStringLiteral("Windows");
    }
    v.fastExchange = flag("FastExchange", false);
    return v;
}

bool Settings::saveTabs(bool readKlef, bool report, bool regRro, bool tablYkt) const {
    IniFile ini(filePath());
    ini.load();
    const QString s = QLatin1String(kSection);
    ini.writeBool(s, QStringLiteral("ReadKLEF"), readKlef);
    ini.writeBool(s, QStringLiteral("Report"), report);
    ini.writeBool(s, QStringLiteral("RegRRO"), regRro);
    ini.writeBool(s, QStringLiteral("TablYKT"), tablYkt);
    return ini.save();
}

bool Settings::saveStyle(const QString& styleName) const {
    IniFile ini(filePath());
    ini.load();
    ini.writeString(QLatin1String(kSection), QStringLiteral("SetStyle"), styleName);
    return ini.save();
}

bool Settings::saveFastExchange(bool on) const {
    IniFile ini(filePath());
    ini.load();
    ini.writeBool(QLatin1String(kSection), QStringLiteral("FastExchange"), on);
    return ini.save();
}
