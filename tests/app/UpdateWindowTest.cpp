// The update window "Обновление" with its checker against an update server on loopback.
#include "AppTestSupport.h"
#include "support/HttpTestServer.h"

#include "app/Form5.h"
#include "app/UpdateChecker.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// An update server: the version file at /version.txt, the archive at /update/Update.rar.
struct UpdateServer {
    QByteArray version = "1.0";
    QByteArray archive;
    std::optional<HttpTestServer::Response> archiveAnswer; // instead of the archive
    HttpTestServer server;

    // The handler reads the fields when a request comes in, so a test can set them after
    // construction. It captures this, so the object must stay where it was built. Any other path
    // gets a 404.
    explicit UpdateServer(const QString& address) {
        server.setHandler([this](const HttpTestServer::Request& r) {
            HttpTestServer::Response answer;
            if (r.target == "/version.txt") {
                answer.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
                answer.body = version;
            } else if (r.target == "/update/Update.rar") {
                if (archiveAnswer) {
                    return *archiveAnswer;
                }
                answer.body = archive;
            } else {
                answer.status = 404;
                answer.reason = "Not Found";
            }
            return answer;
        });
        EXPECT_TRUE(server.listen(address));
    }
    QString url(const char* path) const { return server.base() + QLatin1String(path); }
};

// Joins a window and its checker over a temporary folder for the download. Members go in reverse
// order, so the checker is destroyed first, then the window it was attached to, then the folder.
struct UpdateWindow {
    QTemporaryDir folder;
    Form5 window;
    std::unique_ptr<UpdateChecker> checker;

    UpdateWindow(const QString& versionUrl, const QString& archiveUrl) {
        checker = std::make_unique<UpdateChecker>(versionUrl, archiveUrl, folder.path());
        window.attach(checker.get());
    }
    bool check() {
        // The spy has to exist before check() starts, or an early signal would be missed. The
        // result is false when check() refuses to start or no end comes within 10 seconds; true
        // says only that the check ended, not that it succeeded.
        QSignalSpy ended(checker.get(), &UpdateChecker::checkEnded);
        return checker->check() && ended.wait(10000);
    }
    bool download() {
        QSignalSpy ended(checker.get(), &UpdateChecker::downloadEnded);
        return checker->download() && ended.wait(10000);
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files); }
};

TEST(UpdateWindow, StartsEmptyAsLaidOut) {
    Form5 w;
    EXPECT_EQ(w.windowTitle(), "Обновление");
    // The version the main window's title names.
    EXPECT_EQ(w.currentVersionLabel()->text(), "2.0");
    EXPECT_EQ(w.availableLabel()->text(), "Доступна версия: ");
    EXPECT_EQ(w.downloadButton()->text(), "Скачать обновление");
    EXPECT_FALSE(w.downloadButton()->isEnabled());
    EXPECT_EQ(w.sizeLabel()->text(), "Размер обновления: ");
    // isHidden() is asked rather than isVisible(), which is false for every child of a window that
    // is not shown.
    EXPECT_TRUE(w.notice()->isHidden());
    EXPECT_EQ(w.progressBar()->value(), 0);
    EXPECT_TRUE(w.textBox()->toPlainText().isEmpty());
    EXPECT_EQ(w.textBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(UpdateWindow, ThePublishedVersionDecidesTheNoticeAndTheButton) {
    // The version is compared as the whole text: a trailing line break alone makes "2.0\n" newer.
    // The text box holds the text twice with a line break between, so "2.0\n" becomes
    // "2.0\n\n2.0\n".
    const struct {
        QByteArray version;
        bool newer;
        QString shown; // the text box
    } cases[] = {
        {"2.0", false, "2.0\n2.0"},
        {"2.0\n", true, "2.0\n\n2.0\n"},
        {"2.1\nИсправлено чтение КЛЭФ\nНовый отчёт", true,
         "2.1\nИсправлено чтение КЛЭФ\nНовый отчёт\n2.1\nИсправлено чтение КЛЭФ\nНовый отчёт"},
    };
    for (const auto& c : cases) {
        UpdateServer server(QStringLiteral("127.0.20.2"));
        server.version = c.version;
        UpdateWindow u(server.url("/version.txt"), server.url("/update/Update.rar"));
        ASSERT_TRUE(u.check()) << c.version.constData();
        const Form5& w = u.window;
        const std::string what = c.version.toStdString();

        EXPECT_EQ(w.availableLabel()->text(), "Доступна версия: " + QString::fromUtf8(c.version)) << what;
        EXPECT_EQ(w.textBox()->toPlainText(), c.shown) << what;
        EXPECT_EQ(w.textBox()->textCursor().position(), 0) << what;
        EXPECT_FALSE(w.textBox()->textCursor().hasSelection()) << what;
        EXPECT_FALSE(w.notice()->isHidden()) << what;
        EXPECT_EQ(w.downloadButton()->isEnabled(), c.newer) << what;
        EXPECT_EQ(w.sizeLabel()->isHidden(), !c.newer) << what;
        if (c.newer) {
            EXPECT_EQ(w.notice()->text(), "Доступна новая версия программы!");
            EXPECT_TRUE(w.notice()->styleSheet().contains("#ff0000"));
        } else {
            EXPECT_EQ(w.notice()->text(), "Версия программы последняя. Обновление не требуется.");
            EXPECT_TRUE(w.notice()->styleSheet().contains("#008000"));
        }
        // Progress counts bytes, not characters: the Cyrillic letters take two bytes each in
        // UTF-8, so the third case ends at 68 for its 38 characters.
        EXPECT_EQ(w.progressBar()->maximum(), c.version.size()) << what;
        EXPECT_EQ(w.progressBar()->value(), c.version.size()) << what;

        ASSERT_EQ(server.server.requests().size(), 2);
        for (const auto& r : server.server.requests()) {
            EXPECT_EQ(r.method, "GET");
            EXPECT_EQ(r.header("User-Agent"), "Opera/9.80 (Windows NT 5.1; U; ru) Presto/2.2.15 Version/10.10");
            EXPECT_EQ(r.header("Accept-Charset"), "windows-1251,utf-8;q=0.7,*;q=0.7");
            EXPECT_EQ(r.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8");
        }
    }
}

TEST(UpdateWindow, ADownloadShowsItsSizeAndWritesTheArchiveWhenComplete) {
    // Both lengths show 2 KB because halves round to the even number: 1536 / 1024 = 1.5 goes up to
    // 2, 2560 / 1024 = 2.5 goes down to 2.
    for (const int length : {1536, 2560}) {
        UpdateServer server(QStringLiteral("127.0.20.3"));
        server.version = "2.1";
        server.archive = QByteArray(length, 'R');
        UpdateWindow u(server.url("/version.txt"), server.url("/update/Update.rar"));
        QList<AppFixture::Shown> boxes;
        MessageBox::setHandler([&](const QString& c, const QString& t, MessageBox::Icon icon) {
            EXPECT_EQ(icon, MessageBox::Icon::Information);
            boxes.append({c, t});
        });
        ASSERT_TRUE(u.check());
        u.window.downloadButton()->click();
        // The spy is made after the click, so the download must end from the event loop that
        // wait() runs, not inside click().
        QSignalSpy ended(u.checker.get(), &UpdateChecker::downloadEnded);
        ASSERT_TRUE(ended.wait(10000));
        MessageBox::setHandler({});

        EXPECT_EQ(u.window.sizeLabel()->text(), "Размер обновления: 2 KB") << length;
        EXPECT_EQ(u.files(), QStringList({"Update.rar"}));
        QFile file(QDir(u.folder.path()).filePath("Update.rar"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), server.archive);
        EXPECT_EQ(u.window.progressBar()->maximum(), length);
        EXPECT_EQ(u.window.progressBar()->value(), length);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].caption, "Загрузка обновления..");
        EXPECT_EQ(boxes[0].text, "Загрузка обновления прошла успешно.");

        const auto& requests = server.server.requests();
        // Two requests come from the check and two from the download: a HEAD for the size at index
        // 2, then the GET for the archive at index 3.
        ASSERT_EQ(requests.size(), 4);
        EXPECT_EQ(requests[2].method, "HEAD");
        EXPECT_NE(requests[2].header("User-Agent").left(5), "Opera") << "the size comes with default headers";
        EXPECT_EQ(requests[3].method, "GET");
        EXPECT_TRUE(requests[3].header("User-Agent").startsWith("Opera"));
    }
}

TEST(UpdateWindow, ABrokenDownloadLeavesNoFileAndTheOldOneInPlace) {
    // Three ways to fail: an error status, a body of 20 bytes where 5000 were announced, and a
    // body without an end. In the second case announceLength is off, as the Content-Length is
    // written by hand.
    const struct {
        const char* what;
        HttpTestServer::Response answer;
    } cases[] = {
        {"server error", {.status = 500, .reason = "Server Error"}},
        {"cut short",
         {.headers = {qMakePair(QByteArray("Content-Length"), QByteArray("5000"))},
          .body = "only the first bytes",
          .announceLength = false}},
        {"never ends", {.status = 202, .reason = "Accepted", .endless = true}},
    };
    for (const auto& c : cases) {
        UpdateServer server(QStringLiteral("127.0.20.4"));
        server.archiveAnswer = c.answer;
        UpdateWindow u(server.url("/version.txt"), server.url("/update/Update.rar"));
        UpdateChecker::Limits limits;
        limits.archive.maxBytes = 256 * 1024;
        u.checker->setLimits(limits);
        {
            // The inner block closes the file before the download starts, which puts its text on
            // disk and frees the name for a replacement.
            QFile old(QDir(u.folder.path()).filePath("Update.rar"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old archive");
        }
        int boxes = 0;
        MessageBox::setHandler([&](const QString&, const QString&, MessageBox::Icon) { ++boxes; });
        QSignalSpy ended(u.checker.get(), &UpdateChecker::downloadEnded);
        // Runs without a check first. The call returns true because the download started; its
        // failure is told later by the first argument of downloadEnded.
        ASSERT_TRUE(u.checker->download()) << c.what;
        ASSERT_TRUE(ended.wait(10000)) << c.what;
        MessageBox::setHandler({});
        EXPECT_FALSE(ended[0][0].toBool()) << c.what;
        EXPECT_EQ(boxes, 0) << c.what;
        // The old archive is the only file listed: nothing partial remains beside it, and its
        // content is read back below to show it was not overwritten.
        EXPECT_EQ(u.files(), QStringList({"Update.rar"})) << c.what;
        QFile old(QDir(u.folder.path()).filePath("Update.rar"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old archive") << c.what;
    }
}

TEST(UpdateWindow, NoAddressOrNoServerStaysQuiet) {
    const struct {
        const char* what;
        QString versionUrl;
        bool sends;
    } cases[] = {
        {"no address", QString(), false},
        {"not a web address", QStringLiteral("file:///etc/passwd"), false},
        {"nobody listening", QStringLiteral("http://127.0.20.5:9/version.txt"), true},
    };
    for (const auto& c : cases) {
        UpdateWindow u(c.versionUrl, QString());
        QSignalSpy ended(u.checker.get(), &UpdateChecker::checkEnded);
        // An empty address and a file: address are refused up front, while a dead server is found
        // out only after the start, through checkEnded.
        EXPECT_EQ(u.checker->check(), c.sends) << c.what;
        if (c.sends) {
            ASSERT_TRUE(ended.wait(10000)) << c.what;
        }
        // A failed first request is not followed by the second one that a successful check sends,
        // so the count is 1 and not 2.
        EXPECT_EQ(u.checker->requestsSent(), c.sends ? 1 : 0) << c.what;
        EXPECT_EQ(u.window.availableLabel()->text(), "Доступна версия: ") << c.what;
        EXPECT_TRUE(u.window.notice()->isHidden()) << c.what;
        EXPECT_FALSE(u.window.downloadButton()->isEnabled()) << c.what;
        EXPECT_TRUE(u.window.textBox()->toPlainText().isEmpty()) << c.what;
        EXPECT_FALSE(u.checker->download()) << "no archive address: nothing to fetch";
    }
}

TEST(UpdateWindow, AVersionFileThatNeverEndsOrIsHugeEndsTheCheckQuietly) {
    // Size alone cannot end all of these. With a byte every 50 ms only about 200 bytes arrive in
    // the 10 seconds check() waits, and a silent server sends none, so time limits must end those.
    const struct {
        const char* what;
        HttpTestServer::Response answer;
    } cases[] = {
        {"100 MB announced", {.streamBytes = 100 * 1024 * 1024}},
        {"100 MB unannounced", {.streamBytes = 100 * 1024 * 1024, .announceLength = false}},
        {"endless", {.endless = true}},
        {"a byte now and then", {.endless = true, .trickleMs = 50}},
        {"no answer", {.silent = true}},
    };
    for (const auto& c : cases) {
        // Declared before the window, so the checker is gone before the server it talks to. Each
        // pass frees the address for the next.
        HttpTestServer server([&](const HttpTestServer::Request&) { return c.answer; });
        ASSERT_TRUE(server.listen(QStringLiteral("127.0.20.6")));
        UpdateWindow u(server.base() + "/version.txt", QString());
        UpdateChecker::Limits limits;
        limits.versionFile = {1500, 700, 64 * 1024};
        u.checker->setLimits(limits);
        // True here means that checkEnded came in time, although no version was obtained. The
        // window must look as it did before the check.
        ASSERT_TRUE(u.check()) << c.what;
        EXPECT_EQ(u.window.availableLabel()->text(), "Доступна версия: ") << c.what;
        EXPECT_TRUE(u.window.textBox()->toPlainText().isEmpty()) << c.what;
        EXPECT_FALSE(u.window.downloadButton()->isEnabled()) << c.what;
        EXPECT_FALSE(u.checker->isBusy()) << c.what;
    }
}

TEST(UpdateChecker, SizesAndFileNames) {
    // Halves go to the even number: 512 bytes are 0.5 KB and give 0, 1536 are 1.5 and give 2, 3584
    // are 3.5 and give 4. One byte more than 512 is enough for 1.
    const struct {
        qint64 bytes;
        qint64 kb;
    } sizes[] = {{0, 0}, {511, 0}, {512, 0}, {513, 1}, {1024, 1}, {1536, 2}, {2560, 2}, {3584, 4}, {1048576, 1024}};
    for (const auto& s : sizes) {
        EXPECT_EQ(UpdateChecker::sizeInKb(s.bytes), s.kb) << s.bytes;
    }
    // The name is "Update" plus the address's text from its last dot, with letter case kept and
    // the query left out. An address without a path takes the ending of the host, and "../../b" in
    // a query does not reach the file name.
    const struct {
        const char* url;
        const char* name;
    } names[] = {
        {"http://upd.example/update/Update.rar", "Update.rar"},
        {"https://upd.example/files/Setup.ZIP", "Update.ZIP"},
        {"http://upd.example", "Update.example"},
        {"http://upd.example/x.rar?to=../../b", "Update.rar"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(UpdateChecker::archiveFileName(QUrl(QString::fromLatin1(n.url))), n.name) << n.url;
    }
}

} // namespace
