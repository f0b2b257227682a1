/*
 * Drives a QSerialPort on behalf of the shared device transport. Opening and configuring each
 * clear the previous error first and, on failure, move the port's error into the transport, where
 * the caller reads it.
 */
#include "SerialTransport.h"

#include <QCoreApplication>

SerialTransport::SerialTransport() : m_port(std::make_unique<QSerialPort>()) {}

SerialTransport::~SerialTransport() {
    close();
}

QIODevice* SerialTransport::device() const {
    return m_port.get();
}

void SerialTransport::takeDeviceError() {
    const QSerialPort::SerialPortError e = m_port->error();
    // A failure for which the port itself reports no error is recorded as a timeout.
    if (e == QSerialPort::NoError) {
        setError(QSerialPort::TimeoutError, QCoreApplication::translate("QSerialPort", "Operation timed out"));
    } else {
        setError(int(e), m_port->errorString());
    }
    m_port->clearError();
}

bool SerialTransport::open(const QString& portName) {
    clearError();
    setNotFound(false);
    // A name with a path (a pseudo-terminal, /dev/ttyUSB0) is used as it stands; a bare name is the system's.
    m_port->setPortName(portName);
    if (!m_port->open(QIODevice::ReadWrite)) {
        // Read before takeDeviceError(), which clears the port's error.
        setNotFound(m_port->error() == QSerialPort::DeviceNotFoundError);
        takeDeviceError();
        return false;
    }
    return true;
}

bool SerialTransport::configure(qint32 baudRate) {
    clearError();
    // The chain stops at the first setting the port refuses, so the later ones are then not
    // applied.
    const bool ok = m_port->setBaudRate(baudRate) && m_port->setDataBits(QSerialPort::Data8) &&
                    m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop) &&
                    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        takeDeviceError();
    }
    return ok;
}

void SerialTransport::discardSystemBuffers() {
    m_port->clear(QSerialPort::AllDirections);
    m_port->readAll();
}

void SerialTransport::close() {
    // Bytes left from this connection must not show up in the next one.
    m_pending.clear();
    if (m_port && m_port->isOpen()) {
        m_port->close();
    }
}
