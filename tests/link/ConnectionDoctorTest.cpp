// What the doctor says for each way a serial port fails, through a system that fails on purpose.
#include "link/ConnectionDoctor.h"

#include <gtest/gtest.h>

namespace {

// Replaces every question to the system with a fixed answer, so no real port, user or group is
// touched. The lambdas capture by value because they outlive the arguments of this function. The
// detail text is filled in for each kind of failure, but only the "other" row expects to see it in
// the report.
ConnectionDoctor::System failing(ConnectionDoctor::PortOpen open, bool inGroup) {
    ConnectionDoctor::System s;
    s.openPort = [open](const QString&, QString* detail) {
        *detail = QStringLiteral("Input/output error");
        return open;
    };
    // Membership holds for the one group that deviceGroup names, so inGroup alone decides between
    // the two permission rows.
    s.userInGroup = [inGroup](const QString& group) { return inGroup && group == QLatin1String("dialout"); };
    s.deviceGroup = [](const QString&) { return QStringLiteral("dialout"); };
    s.userName = [] { return QStringLiteral("kassir"); };
    s.portNames = [] { return QStringList{"ttyS0", "ttyUSB1"}; };
    return s;
}

TEST(ConnectionDoctor, EachPortFailureSaysWhatToDo) {
    using P = ConnectionDoctor::PortOpen;
    const struct Case {
        const char* what;
        P open;
        bool inGroup;
        // Shows how far the examination gets before it stops: a missing port fails the first
        // check, missing rights the second, a busy or otherwise failing port the third.
        int checks; // the failed one is the last
        const char* text;
        const char* advice;
    } cases[] = {
        {"missing", P::Missing, true, 1, "Порта /dev/ttyUSB0 нет в системе",
         "Порты, которые видит система: ttyS0, ttyUSB1."},
        {"no permission, not in the group", P::NoPermission, false, 2,
         "У пользователя kassir нет прав открыть порт /dev/ttyUSB0 (порт принадлежит группе dialout)",
         "sudo usermod -aG dialout kassir\n   и войдите в систему заново"},
        {"no permission, in the group", P::NoPermission, true, 2, "нет прав открыть порт", "ls -l /dev/ttyUSB0"},
        {"busy", P::Busy, true, 3, "Порт /dev/ttyUSB0 занят другой программой", "fuser -v /dev/ttyUSB0"},
        {"other", P::Other, true, 3, "Порт /dev/ttyUSB0 не открывается: Input/output error", "Закройте программу"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConnectionDoctor doctor(failing(c.open, c.inGroup));
        const ConnectionDoctor::Report r = doctor.serial(QStringLiteral("/dev/ttyUSB0"), false, QString());
        // The count must be right before last() is used, since an empty list has no last element.
        ASSERT_EQ(r.checks.size(), c.checks);
        EXPECT_FALSE(r.found());
        // Everything before the failed check must have passed. With a single check the loop does
        // not run at all.
        for (int i = 0; i + 1 < c.checks; ++i) {
            EXPECT_TRUE(r.checks[i].ok);
        }
        const ConnectionDoctor::Check& last = r.checks.last();
        EXPECT_FALSE(last.ok);
        EXPECT_TRUE(last.text.contains(QString::fromUtf8(c.text))) << last.text.toStdString();
        EXPECT_TRUE(last.advice.contains(QString::fromUtf8(c.advice))) << last.advice.toStdString();
        const QString printed = ConnectionDoctor::format(r);
        // The printed checks are numbered from 1, so the number of the failed one equals the
        // count: a busy port is printed as "3. ✘ ".
        EXPECT_TRUE(printed.contains(QStringLiteral("%1. ✘ ").arg(c.checks)));
        EXPECT_TRUE(printed.contains("   Что делать: "));
    }
}

} // namespace
