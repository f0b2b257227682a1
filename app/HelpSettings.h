#pragma once

#include <QString>

// Addresses and names behind the menu "Справка", from the settings file XM.lic (section "Seting"). Every one is
// empty unless set there: without VersionUrl the program never looks for an update.
struct HelpSettings {
    QString versionUrl;    // VersionUrl: the text file holding the published version
    QString updateUrl;     // UpdateUrl: the update archive
    QString supplierUrl;   // SupplierUrl: the register supplier's web site
    QString channelUrl;    // ChannelUrl: the developer's video channel
    QString developerName; // DeveloperName
    QString developerMail; // DeveloperMail

    static HelpSettings load(const QString& workingFolder);
};
