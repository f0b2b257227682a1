/*
 * Fetches a version text and an update archive in the background and reports through signals. The
 * constructor filters both addresses, so an empty one later means there is nothing to fetch.
 * check() and download() share m_busy, which lets one of them run at a time: check() chains two
 * GETs, download() a HEAD and then fetchArchive(), with endDownload() closing every path. The GETs
 * go through get(), which passes the finished transfer to the callback it was given.
 */
#include "UpdateChecker.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

UpdateChecker::UpdateChecker(const QString& versionUrl, const QString& archiveUrl, QString folder, QObject* parent)
    : QObject(parent), m_versionUrl(webAddress(versionUrl)), m_archiveUrl(webAddress(archiveUrl)),
      m_folder(std::move(folder)) {}

// Defined here, where QSaveFile is a complete type: the header only declares it, and the
// unique_ptr needs its destructor.
UpdateChecker::~UpdateChecker() = default;

QUrl UpdateChecker::webAddress(const QString& text) {
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return url;
}

// Works in integers, so no floating-point rounding is involved. 1536 bytes are 1 KB and a half,
// and the odd 1 goes up to 2; 2560 are 2 KB and a half, and the even 2 stays.
qint64 UpdateChecker::sizeInKb(qint64 bytes) {
    const qint64 whole = bytes / 1024;
    const qint64 rest = bytes % 1024;
    return rest * 2 > 1024 || (rest * 2 == 1024 && whole % 2 == 1) ? whole + 1 : whole;
}

QString UpdateChecker::archiveFileName(const QUrl& archive) {
    const QString address = archive.toString();
    // An address ending in "pack.zip" gives "zip", one ending in "pack.zip?v=1" gives "zip?v=1",
    // which fails the pattern and becomes "rar". Without any "." the whole address is taken and
    // fails in the same way.
    const QString extension = address.mid(address.lastIndexOf(u'.') + 1);
    // Whatever follows the last "." of an odd address (a path, a query) must not reach the file's name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return QStringLiteral("Update.") + (plain.match(extension).hasMatch() ? extension : QStringLiteral("rar"));
}

QString UpdateChecker::archivePath() const {
    return QDir(m_folder).filePath(archiveFileName(m_archiveUrl));
}

QNetworkRequest UpdateChecker::request(const QUrl& url) const {
    QNetworkRequest r(url);
    r.setRawHeader("User-Agent", "Opera/9.80 (Windows NT 5.1; U; ru) Presto/2.2.15 Version/10.10");
    r.setRawHeader("Accept-Charset", "windows-1251,utf-8;q=0.7,*;q=0.7");
    r.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8");
    return r;
}

void UpdateChecker::get(const QNetworkRequest& request, const HttpTransfer::Limits& limits, QSaveFile* sink,
                        std::function<void(HttpTransfer&)> done) {
    if (!m_nam) {
        m_nam = new QNetworkAccessManager(this);
    }
    ++m_requestsSent;
    auto* transfer = new HttpTransfer(m_nam->get(request), limits, sink, this);
    connect(transfer, &HttpTransfer::progress, this, &UpdateChecker::transferProgress);
    connect(transfer, &HttpTransfer::finished, this, [this, transfer, done = std::move(done)] {
        // A length never announced: the bar ends full after a success, empty after a failure.
        if (transfer->announcedLength() < 0) {
            const qint64 got = transfer->ok() ? transfer->received() : 0;
            emit transferProgress(got, transfer->ok() ? qMax<qint64>(got, 1) : 1);
        }
        done(*transfer);
        // Deleted later because this code still runs inside the transfer's own signal.
        transfer->deleteLater();
    });
}

bool UpdateChecker::check() {
    if (m_busy || m_versionUrl.isEmpty()) {
        return false;
    }
    m_busy = true;
    auto end = [this] {
        // Cleared before the signal, so that a slot of checkEnded may start the next transfer.
        m_busy = false;
        emit checkEnded();
    };
    get(request(m_versionUrl), m_limits.versionFile, nullptr, [this, end](HttpTransfer& first) {
        // A failed first request skips the second; checkEnded still comes once.
        if (!first.ok()) {
            end();
            return;
        }
        emit publishedText(first.bodyText());
        get(request(m_versionUrl), m_limits.versionFile, nullptr, [this, end](HttpTransfer& second) {
            if (second.ok()) {
                emit publishedVersion(second.bodyText());
            }
            end();
        });
    });
    return true;
}

bool UpdateChecker::download() {
    if (m_busy || m_archiveUrl.isEmpty()) {
        return false;
    }
    m_busy = true;
    // The size comes from a client of its own, with its default headers.
    auto* head = new QNetworkAccessManager(this);
    ++m_requestsSent;
    auto* transfer = new HttpTransfer(head->head(QNetworkRequest(m_archiveUrl)), m_limits.head, nullptr, this);
    connect(transfer, &HttpTransfer::finished, this, [this, head, transfer] {
        const bool ok = transfer->ok();
        const qint64 length = transfer->announcedLength();
        transfer->deleteLater();
        head->deleteLater();
        if (!ok) {
            endDownload(false);
            return;
        }
        // An unannounced length is negative and is reported as 0 KB.
        emit updateSize(sizeInKb(qMax<qint64>(length, 0)));
        // m_busy stays set between the HEAD and the GET, so no other check or download can slip
        // in.
        fetchArchive();
    });
    return true;
}

void UpdateChecker::fetchArchive() {
    // Kept as a member because get() returns at once and the transfer goes on writing to the raw
    // pointer.
    m_file = std::make_unique<QSaveFile>(archivePath());
    if (!m_file->open(QIODevice::WriteOnly)) {
        endDownload(false);
        return;
    }
    QNetworkRequest r = request(m_archiveUrl);
    // The bytes as stored on the server, so that their count can be held against the announced length.
    r.setRawHeader("Accept-Encoding", "identity");
    get(r, m_limits.archive, m_file.get(), [this](HttpTransfer& t) {
        // With 1000 bytes announced and 900 received the download fails; with no length announced,
        // the transfer's own result decides.
        bool ok = t.ok() && (t.announcedLength() < 0 || t.received() == t.announcedLength());
        if (ok) {
            ok = m_file->commit();
        } else {
            // Nothing is renamed into place, so an archive saved earlier under this name stays as
            // it was.
            m_file->cancelWriting();
        }
        endDownload(ok);
    });
}

void UpdateChecker::endDownload(bool ok) {
    // The file is released and the flag cleared before the signal, so a slot finds the object
    // ready for another run.
    m_file.reset();
    m_busy = false;
    emit downloadEnded(ok);
}
