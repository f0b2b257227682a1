#pragma once

#include "webadmin/HttpTransfer.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;
class QSaveFile;

// The network side of the update window, without widgets: the version check and the update download. Both run
// in the background on the thread that made the object and report through signals; every transfer is bounded
// in time and size. Nothing is sent while no address is set.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    struct Limits {
        HttpTransfer::Limits versionFile{20000, 10000, 64 * 1024};
        HttpTransfer::Limits head{10000, 10000, 64 * 1024};
        HttpTransfer::Limits archive{0, 30000, qint64(512) * 1024 * 1024};
    };

    // The addresses are taken only when they are http or https addresses with a host; the archive is saved
    // into `folder`.
    UpdateChecker(const QString& versionUrl, const QString& archiveUrl, QString folder, QObject* parent = nullptr);
    ~UpdateChecker() override;

    void setLimits(const Limits& limits) { m_limits = limits; }

    // Asks for the version file twice: the first text is the published text, the second the published version.
    // False, with nothing sent, without a version address or while a transfer runs.
    bool check();
    // The size of the update (HEAD), then the archive saved as "Update." + its extension in the folder, written
    // to a temporary file that takes the name only when complete. False when there is nothing to fetch.
    bool download();
    bool isBusy() const { return m_busy; }
    // Requests sent so far.
    int requestsSent() const { return m_requestsSent; }
    // The archive's file name in the folder.
    QString archivePath() const;

    // Bytes to whole kilobytes, a half going to the even number.
    static qint64 sizeInKb(qint64 bytes);
    // "Update." and the text after the last "." of the address (the archive's own extension).
    static QString archiveFileName(const QUrl& archive);
    // An http or https address with a host; an empty address otherwise.
    static QUrl webAddress(const QString& text);

signals:
    // Every transfer of the window's client (both version requests and the archive); total -1 while unknown.
    void transferProgress(qint64 received, qint64 total);
    void publishedText(const QString& text);
    void publishedVersion(const QString& text);
    void checkEnded();
    void updateSize(qint64 kb);
    void downloadEnded(bool ok);

private:
    QNetworkRequest request(const QUrl& url) const;
    void get(const QNetworkRequest& request, const HttpTransfer::Limits& limits, QSaveFile* sink,
             std::function<void(HttpTransfer&)> done);
    void fetchArchive();
    void endDownload(bool ok);

    QUrl m_versionUrl;
    QUrl m_archiveUrl;
    QString m_folder;
    Limits m_limits;
    QNetworkAccessManager* m_nam = nullptr; // the window's client, made at its first request
    std::unique_ptr<QSaveFile> m_file;
    bool m_busy = false;
    int m_requestsSent = 0;
};
