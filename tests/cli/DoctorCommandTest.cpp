// `doctor` and `registers detect` against simulators on loopback addresses and pseudo-terminals.
#include "CliRun.h"
#include "support/SimProcess.h"

#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The clock is the same for each simulated register here, so the identity passed in is what tells
// one from another.
QJsonObject identity(const QString& zn) {
    return QJsonObject{{"identity", zn}, {"clock", "14-12-26 10:15:30"}};
}

// The folder option goes ahead of the command's own words, so the database and the exchange log
// stay in the test's temporary folder and successive calls with one folder share their state.
CliRun run(const QTemporaryDir& wd, const QStringList& args) {
    return runCli(QStringList{"--workdir", wd.path()} + args);
}

TEST(Doctor, FindsTheRegisterOfEveryVariantOverLanAndSerial) {
    for (int variant = 0; variant <= 2; ++variant) {
        SCOPED_TRACE(variant);
        SimProcess sim;
        SimProcess::Options o;
        o.variant = variant;
        o.state = identity(QStringLiteral("КР0000000%1").arg(variant));
        o.lanAddress = QStringLiteral("127.0.91.%1").arg(10 + variant);
        o.pty = true;
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
        QTemporaryDir wd;
        // The same simulator is looked for twice, first by its address and then by its
        // pseudo-terminal, so both ways must name the same register.
        for (const QStringList& where : {QStringList{"--lan", o.lanAddress}, QStringList{"--port", sim.ptyPath()}}) {
            SCOPED_TRACE(where.first().toStdString());
            const CliRun r = run(wd, QStringList{"doctor"} + where);
            EXPECT_EQ(r.rc, 0) << r.out.toStdString() << r.err.toStdString();
            EXPECT_FALSE(r.out.contains("✘")) << r.out.toStdString();
            // Over a serial port variants 1 and 2 speak the same long frames: the open settles on 2.
            const int told = where.first() == "--port" && variant == 1 ? 2 : variant;
            EXPECT_TRUE(r.out.contains(QStringLiteral("вариант протокола %1").arg(told))) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QStringLiteral("✔ Найден РРО КР0000000%1").arg(variant)));
            EXPECT_TRUE(
                r.out.contains("Журнал обмена: " + QDir::toNativeSeparators(wd.filePath("doctor-exchange.log"))));
            if (where.first() == "--port") {
                EXPECT_TRUE(r.out.contains("на скорости 115200")) << r.out.toStdString();
            }
        }
    }
}

TEST(Doctor, NamesThePortWhenNothingListensAndTheRegisterThatAnswersInstead) {
    SimProcess sim;
    SimProcess::Options o;
    o.state = identity(QStringLiteral("КР00054321"));
    o.lanAddress = QStringLiteral("127.0.91.20");
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    QTemporaryDir wd;
    {
        // The inner scope closes this database before the command under test opens the same one.
        Database db(DatabaseConfig::fromWorkingFolder(wd.path()));
        // The table says КР00012345 is at the address where the simulator answers as КР00054321;
        // КР00099999 gets an address where no simulator was started.
        ASSERT_TRUE(RegisterStore(db).add({0, "КР00012345", o.lanAddress, "LAN", {}}).ok());
        ASSERT_TRUE(RegisterStore(db).add({0, "КР00099999", "127.0.91.21", "LAN", {}}).ok());
    }

    CliRun r = run(wd, {"doctor", "КР00099999"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.startsWith("РРО КР00099999: LAN 127.0.91.21\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2. ✘ 127.0.91.21: порт 5999 закрыт (отказано в соединении)\n   Что делать: "))
        << r.out.toStdString();

    // Another register answers at the address the table holds for this one: named, and what to do.
    r = run(wd, {"doctor", "КР00012345"});
    EXPECT_EQ(r.rc, 0) << "a register answered";
    EXPECT_TRUE(r.out.contains("✘ Отвечает РРО КР00054321, а в таблице РРО это подключение записано для КР00012345"))
        << r.out.toStdString();

    // Usage errors exit with 2: nothing to look for, --lan without its value, a number together
    // with --lan, an unknown option, and a number that was never added to the table.
    for (const QStringList& args :
         {QStringList{"doctor"}, QStringList{"doctor", "--lan"}, QStringList{"doctor", "КР1", "--lan", "127.0.91.20"},
          QStringList{"doctor", "--bogus"}, QStringList{"doctor", "КР00000000"}}) {
        EXPECT_EQ(run(wd, args).rc, 2) << args.join(' ').toStdString();
    }
    // A malformed address after a well-formed option is a finding of the doctor's first step, so
    // it exits with 1 and not with 2.
    r = run(wd, {"doctor", "--lan", "999.0.0.1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.startsWith("1. ✘ «999.0.0.1» — не IP-адрес")) << r.out.toStdString();
}

TEST(RegistersDetect, FindsTheRegistersOfARangeAndAddsThemOnce) {
    // The vector keeps both simulators alive past the loop, since each of the two scans below
    // needs them answering.
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (const auto& [address, zn] : {std::pair{"127.0.92.12", "КР00000012"}, std::pair{"127.0.92.15", "КР00000015"}}) {
        sims.push_back(std::make_unique<SimProcess>());
        SimProcess::Options o;
        o.variant = 1;
        o.state = identity(QString::fromUtf8(zn));
        o.lanAddress = QString::fromLatin1(address);
        ASSERT_TRUE(sims.back()->start(o)) << sims.back()->error().toStdString();
    }
    QTemporaryDir wd;
    // The range covers eleven addresses, 10 to 20; simulators were started on 12 and 15, and the
    // nine others must not produce a line.
    CliRun r = run(wd, {"registers", "detect", "--lan", "127.0.92.10-127.0.92.20", "--add"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "КР00000012\t127.0.92.12\t-\t1\nКР00000015\t127.0.92.15\t-\t1\n");
    EXPECT_EQ(run(wd, {"registers"}).out, "КР00000012\tLAN\t127.0.92.12\nКР00000015\tLAN\t127.0.92.15\n");

    // The same scan again: finding a register that is already stored is still a success, told on
    // the error stream, and the table keeps its two lines.
    r = run(wd, {"registers", "detect", "--lan", "127.0.92.10-127.0.92.20", "--add"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.err.contains("РРО КР00000012 уже есть в таблице РРО")) << r.err.toStdString();
    EXPECT_EQ(run(wd, {"registers"}).out.count('\n'), 2) << "nothing added twice";

    // Refused ranges: one that runs into another third octet, one whose end comes before its
    // start, and one whose last octet is no number.
    for (const char* range : {"127.0.92.1-127.0.93.1", "127.0.92.20-127.0.92.10", "127.0.92.x"}) {
        EXPECT_EQ(run(wd, {"registers", "detect", "--lan", range}).rc, 2) << range;
    }
}

} // namespace
