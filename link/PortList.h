#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The connection types a register may use: the serial ports that exist and are free, then "LAN".
namespace PortList {

// `journalLog` receives "COM старт" first (the journal trace of the window).
QStringList available(const std::function<void(const QString&)>& journalLog = {});

} // namespace PortList
