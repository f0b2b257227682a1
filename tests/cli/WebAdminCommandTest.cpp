// `webadmin register|unregister|whitelist` in-process against a register's web service on loopback.
#include "CliRun.h"
#include "support/WebRegister.h"

#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Temporary working folder for one test: add() fills its register database and run() hands the
// same folder to the command through --workdir.
struct WebWorkdir {
    QTemporaryDir dir;

    // The Database lives only for this call, so it is gone before run() lets the command open the
    // same folder. A failed ASSERT here leaves add() but not the calling test.
    void add(const QString& zn, const QString& pass, const QString& ip) {
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        RegisterRow row;
        row.zn = zn;
        row.pass = pass;
        row.ip = ip;
        ASSERT_TRUE(RegisterStore(db).add(row));
    }
    CliRun run(const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); }
};

TEST(WebAdminCommand, ExitCodesAndPrintedMessages) {
    WebRegister web(QStringLiteral("127.0.19.7"));
    const QString port = QString::number(web.server.port());
    WebWorkdir w;
    // Only the row with "LAN" in pass can be reached over the web. The "COM3" row makes `register`
    // fail with a message that quotes that value.
    w.add("КР00012345", "LAN", "127.0.19.7");
    w.add("КР00054321", "COM3", "115200");
    const QString shown = "Ravik: " + WebRegister::whiteList() + "\n";

    const struct {
        QStringList args;
        int whiteListStatus;
        int rc;
        QString out;
    } cases[] = {
        {{"webadmin", "register", "КР00012345", "--port", port}, 200, 0, shown},
        {{"webadmin", "unregister", "КР00012345", "--port", port}, 200, 0, shown},
        {{"webadmin", "whitelist", "КР00012345", "--port", port}, 200, 0, shown},
        {{"webadmin", "whitelist", "КР00012345", "--port", port},
         500,
         1,
         "Ошибка: Список разрешённых адресов РРО не получен: сервер ответил HTTP 500 Server Error\n"},
        {{"webadmin", "register", "КР00054321"},
         200,
         1,
         "Ошибка: Регистрация ПК выполняется только для РРО, подключённого по сети (LAN); у выбранного РРО "
         "подключение \"COM3\"\n"},
        {{"webadmin", "register", "КР00012345", "--port", "x"}, 200, 2, ""},
        {{"webadmin", "register"}, 200, 2, ""},
    };
    for (const auto& c : cases) {
        // One server answers every row, so its white list status is set again before each run.
        web.whiteListStatus = c.whiteListStatus;
        const CliRun r = w.run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
    // The count covers the whole table: seven commands run, but exactly two clearing requests may
    // reach the server.
    EXPECT_EQ(web.targets().count("/cgi/proc/register?clear"), 2);
}

} // namespace
