#pragma once

#include <QString>

// Texts the register operations show when the link fails them; one place, so every operation says the same.
namespace LinkMessages {

// Caption of the results of register operations.
inline QString ravik() {
    return QStringLiteral("Ravik");
}

// Caption of link failures and of the end of a journal read; also the brand label's caption before a connect.
inline QString korvalt() {
    return QStringLiteral("Korvalt");
}

// ResultMessage of an operation that met no register error.
inline QString done() {
    return QStringLiteral("ВЫПОЛНЕНО");
}

// The register stopped answering in the middle of an operation.
inline QString noLink() {
    return QStringLiteral("НЕТ Связи с РРО");
}

// The brand label's caption while the connect runs, and when the register did not identify itself.
inline QString connecting() {
    return QStringLiteral("Подключение...");
}
inline QString notConnected() {
    return QStringLiteral("Нет подключения");
}

// Under a link failure: what the user should look at for this connection (type "LAN" or a port name); `tcpPort`
// is the register's port the program reached for (5999 for commands, the web service's for its pages).
inline QString whatToCheck(const QString& type, const QString& parameter, bool lan, int tcpPort = 5999) {
    if (lan) {
        return QStringLiteral("Проверьте адрес РРО «%1» в таблице РРО (вкладка \"Регистрация PPO\"), сетевой кабель "
                              "и питание РРО, и что порт %2 не закрыт сетевым экраном.")
            .arg(parameter)
            .arg(tcpPort);
    }
    return QStringLiteral("Проверьте порт «%1» и скорость «%2» в таблице РРО (вкладка \"Регистрация PPO\"), кабель "
                          "и питание РРО, и что порт не занят другой программой.")
        .arg(type, parameter);
}

} // namespace LinkMessages
