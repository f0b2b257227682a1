#include "HttpTransfer.h"

#include "PrintableText.h"

#include "common/Win1251.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QTimer>

HttpTransfer::HttpTransfer(QNetworkReply* reply, const Limits& limits, QIODevice* sink, QObject* parent)
    : QObject(parent), m_reply(reply), m_limits(limits), m_sink(sink) {
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this,
            [this] { end(QStringLiteral("нет ответа за %1 с").arg(m_limits.deadlineMs / 1000.0)); });
    m_silence = new QTimer(this);
    m_silence->setSingleShot(true);
    connect(m_silence, &QTimer::timeout, this,
            [this] { end(QStringLiteral("сервер молчит %1 с").arg(m_limits.silenceMs / 1000.0)); });

    // Qt reads the socket on a thread of its own: without a cap on its buffer a fast endless body grows there
    // until the memory is gone, however soon this object would have counted it. One byte past the limit tells a
    // body that exceeds it.
    reply->setReadBufferSize(m_limits.maxBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(reply, &QIODevice::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    if (m_limits.deadlineMs > 0) {
        m_deadline->start(m_limits.deadlineMs);
    }
    if (m_limits.silenceMs > 0) {
        m_silence->start(m_limits.silenceMs);
    }
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(this, &HttpTransfer::onFinished, Qt::QueuedConnection);
    }
}

HttpTransfer::~HttpTransfer() {
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        if (m_reply->isRunning()) {
            m_reply->abort();
        }
        m_reply->deleteLater();
    }
}

void HttpTransfer::waitForFinished() {
    if (m_finished) {
        return;
    }
    QEventLoop loop;
    connect(this, &HttpTransfer::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void HttpTransfer::abort(const QString& reason) {
    end(reason.isEmpty() ? QStringLiteral("прервано") : reason);
}

void HttpTransfer::onMetaData() {
    if (m_silence->isActive()) {
        m_silence->start();
    }
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_challenge = m_reply->rawHeader("WWW-Authenticate");
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : -1;
    const QString type = m_reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    const qsizetype at = type.indexOf(QLatin1String("charset="));
    m_charset = at < 0 ? QByteArray() : type.mid(at + 8).section(u';', 0, 0).trimmed().remove(u'"').toLatin1();
    // A body announced too long is refused before a byte of it is read; the length a HEAD announces is that of a
    // body it does not send.
    if (m_reply->operation() == QNetworkAccessManager::HeadOperation) {
        return;
    }
    if (m_announced > m_limits.maxBytes) {
        end(QStringLiteral("ответ длиннее %1 байт").arg(m_limits.maxBytes));
        return;
    }
    emit progress(m_received, m_announced); // the transfer begins: its size is known now, or never
}

void HttpTransfer::onReadyRead() {
    if (!m_reply || !m_error.isEmpty()) {
        return;
    }
    // Never more than one byte past the limit at a time: that alone decides.
    const QByteArray data = m_reply->read(m_limits.maxBytes - m_received + 1);
    if (data.isEmpty()) {
        return;
    }
    if (m_silence->isActive()) {
        m_silence->start();
    }
    m_received += data.size();
    if (m_received > m_limits.maxBytes) {
        end(QStringLiteral("ответ длиннее %1 байт").arg(m_limits.maxBytes));
        return;
    }
    if (m_sink) {
        if (m_sink->write(data) != data.size()) {
            end(QStringLiteral("не удалось записать данные: %1").arg(m_sink->errorString()));
            return;
        }
    } else {
        m_body += data;
    }
    emit progress(m_received, m_announced);
}

void HttpTransfer::onFinished() {
    if (m_finished) {
        return;
    }
    onReadyRead();
    if (m_finished) {
        return;
    }
    if (m_error.isEmpty() && m_reply) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        m_status = status.toInt();
        m_challenge = m_reply->rawHeader("WWW-Authenticate");
        if (m_reply->error() != QNetworkReply::NoError) {
            m_error = describeReplyError();
        } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            m_error = QStringLiteral("сервер ответил HTTP %1 %2")
                          .arg(status.toInt())
                          .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        }
    }
    end(QString());
}

void HttpTransfer::end(const QString& error) {
    if (m_finished) {
        return;
    }
    if (m_error.isEmpty()) {
        m_error = error;
    }
    // Reason phrases and Qt's texts carry the server's words: nothing of them reaches a terminal raw.
    m_error = PrintableText::of(m_error);
    if (!m_error.isEmpty() && m_reply && m_reply->isRunning()) {
        m_reply->abort(); // finished() comes back to onFinished, which returns at once
    }
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_deadline->stop();
    m_silence->stop();
    if (!m_error.isEmpty()) {
        m_body.clear();
    }
    emit finished();
}

QString HttpTransfer::describeReplyError() const {
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    switch (m_reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("соединение отклонено");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("сервер закрыл соединение");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("адрес не найден");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("время ожидания истекло");
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("авторизация не принята (HTTP 401)");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("защищённое соединение не установлено: %1").arg(m_reply->errorString());
    default:
        break;
    }
    if (status.isValid()) {
        return QStringLiteral("сервер ответил HTTP %1 %2")
            .arg(status.toInt())
            .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    return m_reply->errorString();
}

QString HttpTransfer::bodyText() const {
    if (m_charset.contains("1251")) {
        return Win1251::decode(m_body);
    }
    return QString::fromUtf8(m_body);
}
