#include "Settings.h"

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
    v.problem = ini.error();
    const QString s = QLatin1String(kSection);
    v.readKlef = ini.readBool(s, QStringLiteral("ReadKLEF"), true);
    v.report = ini.readBool(s, QStringLiteral("Report"), true);
    v.regRro = ini.readBool(s, QStringLiteral("RegRRO"), true);
    v.tablYkt = ini.readBool(s, QStringLiteral("TablYKT"), true);
    v.setStyle = ini.readString(s, QStringLiteral("SetStyle"), QStringLiteral("Windows"));
    if (v.setStyle.isEmpty()) {
        v.setStyle = QStringLiteral("Windows");
    }
    v.fastExchange = ini.readBool(s, QStringLiteral("FastExchange"), false);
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
