#pragma once

#include "Transport.h"

#include <QIODevice>

#include <memory>

// The receive-until-terminator shared by the serial port and the socket, on Qt's blocking waitFor* calls.
class DeviceTransport : public Transport {
public:
    bool isOpen() const override;
    bool send(const QByteArray& bytes) override;
    Received receive(char terminator, int timeoutMs) override;
    void waitForAnswer(const SilenceRule& silenceAllowed) override;
    void purge() override;

    int errorCode() const override { return m_errorCode; }
    QString errorText() const override { return m_errorText; }
    bool notFound() const override { return m_notFound; }

protected:
    virtual QIODevice* device() const = 0;
    virtual bool connected() const = 0;
    // Sets the error from the device after a failed call.
    virtual void takeDeviceError() = 0;
    // Drops what the operating system buffered and not yet read.
    virtual void discardSystemBuffers() {}

    void clearError();
    void setError(int code, const QString& text);
    void setNotFound(bool notFound) { m_notFound = notFound; }
    void readAvailable();

    QByteArray m_pending;

private:
    int m_errorCode = 0;
    QString m_errorText;
    bool m_notFound = false;
};
