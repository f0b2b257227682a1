/*
 * Declares the serial form of DeviceTransport, which supplies the port, its line settings and its
 * errors to the base class.
 */
#pragma once

#include "DeviceTransport.h"

#include <QSerialPort>

// A register on a serial port: 8N1, no flow control.
class SerialTransport : public DeviceTransport {
public:
    SerialTransport();
    ~SerialTransport() override;

    bool open(const QString& portName) override;
    bool configure(qint32 baudRate) override;
    void close() override;

protected:
    QIODevice* device() const override;
    // Does not look at the port, so it is true even while closed.
    bool connected() const override { return true; }
    void takeDeviceError() override;
    void discardSystemBuffers() override;

private:
    std::unique_ptr<QSerialPort> m_port;
};
