// A stand-in for the window in tests of several processes on one database: it holds its database the way the
// window does (a connection on the main thread and one on a reading thread, both open for the whole run) and
// writes register rows when told on standard input:
//   add ZN          one row; answers "ok" or "fail: TEXT"
//   addmany P N     rows P0001 .. PN, each its own transaction; answers "ok N" or "fail: TEXT"
//   quit            closes both connections and ends
#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void answer(const QString& text) {
    std::cout << text.toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ravik-db-writer WORKDIR\n");
        return 2;
    }
    Database db(DatabaseConfig::fromWorkingFolder(QString::fromLocal8Bit(argv[1])));
    if (const DbStatus st = db.open(); !st) {
        answer(QStringLiteral("fail: ") + st.error());
        return 1;
    }
    // The reading thread opens its own connection after the main one, as the window's sales view does.
    QSemaphore opened;
    QSemaphore done;
    QString readerError;
    QThread* reader = QThread::create([&] {
        const DbStatus st = db.open();
        if (!st) {
            readerError = st.error();
        }
        opened.release();
        done.acquire();
        db.closeThreadConnections();
    });
    reader->start();
    opened.acquire();
    if (!readerError.isEmpty()) {
        answer(QStringLiteral("fail: ") + readerError);
        return 1;
    }
    answer(QStringLiteral("ready"));

    RegisterStore store(db);
    auto add = [&](const QString& zn) -> DbStatus {
        RegisterRow row;
        row.zn = zn;
        row.pass = QStringLiteral("LAN");
        row.ip = QStringLiteral("127.0.0.1");
        const auto id = store.add(row);
        return id ? DbStatus() : DbStatus::failure(id.error());
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            continue;
        }
        if (words[0] == QLatin1String("quit")) {
            break;
        }
        if (words[0] == QLatin1String("add") && words.size() == 2) {
            const DbStatus st = add(words[1]);
            answer(st ? QStringLiteral("ok") : QStringLiteral("fail: ") + st.error());
        } else if (words[0] == QLatin1String("addmany") && words.size() == 3) {
            const int n = words[2].toInt();
            DbStatus st;
            for (int i = 1; i <= n && st; ++i) {
                st = add(words[1] + QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')));
            }
            answer(st ? QStringLiteral("ok %1").arg(n) : QStringLiteral("fail: ") + st.error());
        } else {
            answer(QStringLiteral("fail: unknown command"));
        }
    }
    done.release();
    reader->wait();
    delete reader;
    db.closeAll();
    return 0;
}
