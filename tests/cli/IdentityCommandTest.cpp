// `check` and `header` against the simulator (LAN and a pseudo-terminal), in-process with captured streams.
#include "CliRun.h"
#include "support/SimProcess.h"

#include "cli/Cli.h"
#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A working folder whose database holds the given registers (added as they are, unchecked).
struct Workdir {
    QTemporaryDir dir;
    QTemporaryDir links{QStringLiteral("/tmp/rvXXXXXX")};

    // The register table keeps port names of up to 20 characters: the simulator's pty gets a short name.
    QString port(const SimProcess& sim) {
        const QString link = links.filePath(QString::number(++m_links));
        EXPECT_TRUE(QFile::link(sim.ptyPath(), link));
        return link;
    }

    void add(const QString& zn, const QString& pass, const QString& ip, const QString& inf = QString()) {
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        RegisterRow row;
        row.zn = zn;
        row.pass = pass;
        row.ip = ip;
        row.inf = inf;
        ASSERT_TRUE(RegisterStore(db).add(row));
    }
    QString inf(const QString& zn) {
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        return RegisterStore(db).findByZn(zn).value()->inf;
    }
    CliRun run(const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); }

private:
    int m_links = 0;
};

QJsonObject registerState(const QString& identity) {
    return QJsonObject{{"identity", identity},
                       {"clock", "14-12-26 10:15:30"},
                       {"fmNumber", "ФН4000012345"},
                       {"header", QJsonArray{"ТОВ \"Ромашка\"", "м. Київ"}}};
}

// The commands' own layer: what they print, the exchange log file and the stored header (the link's transports
// and variants are the link tests' business).
TEST(IdentityCommands, CheckAndHeaderPrintAndStore) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 1;
    o.state = registerState(QStringLiteral("КР00012345"));
    o.lanAddress = QStringLiteral("127.0.21.10");
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    Workdir wd;
    wd.add("КР00012345", "LAN", o.lanAddress, "старая шапка");
    const QString log = wd.dir.filePath("exchange.log");

    CliRun r = wd.run({"check", "КР00012345", "--exchange-log", log});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "КР00012345\nvariant 1\n");
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(logFile.readAll()).contains("RroTime_62= 261214"));

    for (const QStringList& args :
         {QStringList{"header", "КР00012345"}, QStringList{"header", "КР00012345", "--fast"}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        r = wd.run(args);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "ТОВ \"Ромашка\"\nм. Київ\nФН ФН4000012345\n");
        EXPECT_EQ(wd.inf("КР00012345"), "ТОВ \"Ромашка\"\r\nм. Київ\r\nФН ФН4000012345\r\n");
    }
}

TEST(IdentityCommands, SilentOrForeignRegisterExitsWithOneAndKeepsTheHeader) {
    SimProcess silent;
    SimProcess::Options o;
    o.variant = 2;
    o.pty = true;
    o.silent = true;
    ASSERT_TRUE(silent.start(o)) << silent.error().toStdString();
    SimProcess latin;
    SimProcess::Options l;
    l.variant = 0;
    l.lanAddress = QStringLiteral("127.0.21.20");
    l.state = registerState(QStringLiteral("KР00012345")); // a Latin K
    ASSERT_TRUE(latin.start(l)) << latin.error().toStdString();

    Workdir wd;
    wd.add("КР1", wd.port(silent), "115200", "старая шапка\r\n");
    wd.add("КР2", "LAN", l.lanAddress);

    CliRun r = wd.run({"check", "КР1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "Нет подключения\nvariant 2\n");
    EXPECT_EQ(r.err, "РРО КР1 не отвечает\n");

    r = wd.run({"header", "КР1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "Ravik: НЕТ Связи с РРО\n");
    EXPECT_TRUE(r.err.contains("шапка чека не считана"));
    EXPECT_EQ(wd.inf("КР1"), "старая шапка\r\n");

    r = wd.run({"check", "КР2"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "Нет подключения\nvariant 0\n");
    EXPECT_TRUE(r.err.contains("KР00012345")) << r.err.toStdString();
}

// Settings no register could be reached with: named in the message, nothing sent, exit 1.
TEST(IdentityCommands, BadLinkSettingsAreNamedAndNothingIsSent) {
    SimProcess sim;
    SimProcess::Options o;
    o.pty = true;
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    Workdir wd;
    const QString port = wd.port(sim);
    struct Case {
        QString pass;
        QString ip;
        QString named; // part of the message
    };
    const Case cases[] = {
        {port, "", "Скорость порта"},
        {port, "fast", "«fast»"},
        {"LAN", "999.1.1.1", "«999.1.1.1»"},
        {"LAN", "192.168.1", "«192.168.1»"},
        {"/dev/ravik-nope", "115200", "«/dev/ravik-nope» не найден"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        wd.add(QString("КР%1").arg(i), cases[i].pass, cases[i].ip, "шапка");
    }
    for (int i = 0; i < int(std::size(cases)); ++i) {
        for (const char* command : {"check", "header"}) {
            SCOPED_TRACE(QString("%1 %2 %3").arg(command, cases[i].pass, cases[i].ip).toStdString());
            const CliRun r = wd.run({command, QString("КР%1").arg(i)});
            EXPECT_EQ(r.rc, 1);
            EXPECT_TRUE(r.out.startsWith("Korvalt: ")) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(cases[i].named)) << r.out.toStdString();
            // And a line of the command's own that says the link did not open, and why.
            EXPECT_TRUE(r.err.contains("связь не открыта")) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(cases[i].named)) << r.err.toStdString();
            EXPECT_EQ(wd.inf(QString("КР%1").arg(i)), "шапка");
        }
    }
    sim.stop();
    EXPECT_TRUE(sim.requests().isEmpty());
}

} // namespace
