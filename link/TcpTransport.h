/*
 * Declares the TCP form of the device transport, which owns its socket and overrides the hooks
 * that the base class calls.
 */
#pragma once

#include "DeviceTransport.h"

#include <QTcpSocket>

// A register on the LAN: TCP to its address, port 5999.
class TcpTransport : public DeviceTransport {
public:
    static constexpr quint16 kPort = 5999;

    explicit TcpTransport(quint16 port = kPort);
    ~TcpTransport() override;

    bool open(const QString& address) override;
    // A baud rate means nothing over TCP, so it is ignored and reported as success.
    bool configure(qint32) override { return true; }
    void close() override;

protected:
    QIODevice* device() const override;
    bool connected() const override;
    void takeDeviceError() override;
    void discardSystemBuffers() override;

private:
    std::unique_ptr<QTcpSocket> m_socket;
    quint16 m_port;
};
