#pragma once

#include <QString>

// The settings file XM.lic in the working folder, section "Seting".
// A missing or unreadable file gives the defaults; other sections and keys of the file are never touched.
class Settings {
public:
    static constexpr const char* kFileName = "XM.lic";
    static constexpr const char* kSection = "Seting";

    explicit Settings(QString workingFolder);

    struct Values {
        bool readKlef = true; // ReadKLEF: tab "Чтение КЛЭФ"
        bool report = true;   // Report: tab "Отчёт Продаж"
        bool regRro = true;   // RegRRO: tab "Регистрация PPO"
        bool tablYkt = true;  // TablYKT: tab "Таблица УКТ ВЭД"
        QString setStyle = QStringLiteral("Windows");
        bool fastExchange = false; // FastExchange: "Быстрый обмен" of the register link
        QString problem; // why the file or a value of it was not used (not a regular file, a flag of 7); defaults then
    };

    Values load() const;
    // Each write re-reads the file first, so that what other programs put there survives.
    bool saveTabs(bool readKlef, bool report, bool regRro, bool tablYkt) const;
    bool saveStyle(const QString& styleName) const;
    bool saveFastExchange(bool on) const;

    QString filePath() const;

private:
    QString m_folder;
};
