#pragma once

#include "HttpTestServer.h"

#include <QString>

// A register's web service for tests: Digest (user "1", password "LAN") on every page, the two registration
// pages and the white list in UTF-8.
struct WebRegister {
    static QString whiteList() {
        return QStringLiteral("Разрешённые адреса:\r\n192.168.1.10 Касса\r\n127.0.19.9 ПК\r\n");
    }

    HttpTestServer server;
    int registerStatus = 200;
    int whiteListStatus = 200;

    // Listens on this loopback address.
    explicit WebRegister(const QString& address);

    QList<QByteArray> targets() const;
};
