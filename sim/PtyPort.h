#pragma once

#include "AnswerPacer.h"
#include "RequestReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;
class RegisterSimulator;

// The register's serial side: a pseudo-terminal whose slave is reached through a symlink.
// The PC opens and closes the port for every operation; the simulator keeps a slave descriptor
// of its own open so that the master never sees a hang-up between those opens.
class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(RegisterSimulator& simulator, QObject* parent = nullptr);
    ~PtyPort() override;

    bool open(const QString& linkPath, QString* error);
    QString linkPath() const { return m_linkPath; }

private:
    void readMaster();
    void writePending();
    void answer(const SimRequest& request);
    void queue(const QByteArray& bytes);

    RegisterSimulator& m_simulator;
    RequestReader m_reader{SimTransport::Serial};
    int m_master = -1;
    int m_slave = -1;
    QString m_linkPath;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_outbox;
    QTimer m_quiet;
    AnswerPacer m_pacer;
};
