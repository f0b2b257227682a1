#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QIODevice;
class QNetworkReply;
class QTimer;

// One HTTP transfer watched so that no answer can hold the program: a deadline for the whole transfer, a limit
// on silence and a cap on the body. The body is kept in memory, or written to a sink as it arrives; Qt's own
// buffer is capped too, so that a server faster than this thread cannot pile gigabytes up in it. Any HTTP
// status outside 2xx counts as a failure. Works on any thread that runs events (or waits in waitForFinished).
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int deadlineMs = 10000;        // the whole transfer, answers to authentication included; 0: none
        int silenceMs = 10000;         // no byte for this long ends the transfer
        qint64 maxBytes = 1024 * 1024; // a longer body ends the transfer
    };

    // Takes the reply over; a sink receives the body instead of memory (it must stay open while this runs).
    HttpTransfer(QNetworkReply* reply, const Limits& limits, QIODevice* sink = nullptr, QObject* parent = nullptr);
    ~HttpTransfer() override;

    bool isFinished() const { return m_finished; }
    // Runs a local event loop until the transfer has ended.
    void waitForFinished();
    // Ends the transfer as failed with this reason (no effect once it has ended).
    void abort(const QString& reason);

    bool ok() const { return m_finished && m_error.isEmpty(); }
    // Why the transfer failed, in Russian; empty after a success.
    const QString& error() const { return m_error; }
    const QByteArray& body() const { return m_body; }
    qint64 received() const { return m_received; }
    // Content-Length of the answer, -1 when it announced none.
    qint64 announcedLength() const { return m_announced; }
    // The answer's HTTP status (0 before one came) and its WWW-Authenticate value.
    int status() const { return m_status; }
    const QByteArray& challenge() const { return m_challenge; }
    // The text of the body in the answer's charset: Windows-1251 when it says so, UTF-8 otherwise.
    QString bodyText() const;

signals:
    // total is the announced length, -1 when unknown.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Ends the transfer once: with this error, or as a success when no error was found.
    void end(const QString& error);
    QString describeReplyError() const;

    QPointer<QNetworkReply> m_reply;
    Limits m_limits;
    QIODevice* m_sink = nullptr;
    QTimer* m_deadline = nullptr;
    QTimer* m_silence = nullptr;
    QByteArray m_body;
    QByteArray m_charset;
    QByteArray m_challenge;
    int m_status = 0;
    QString m_error;
    qint64 m_received = 0;
    qint64 m_announced = -1;
    bool m_finished = false;
};
