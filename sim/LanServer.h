#pragma once

#include <QObject>
#include <QString>

class QTcpServer;
class RegisterSimulator;

// The register's TCP side: any number of connections one after another or at once,
// each with its own request reader; every connection may open and close several sessions.
class LanServer : public QObject {
    Q_OBJECT
public:
    explicit LanServer(RegisterSimulator& simulator, QObject* parent = nullptr);

    bool listen(const QString& address, int port, QString* error);
    QString endpoint() const; // ADDRESS:PORT

private:
    void acceptConnections();

    RegisterSimulator& m_simulator;
    QTcpServer* m_server;
};
