// Records that decode whole, and the ones the download refuses instead of storing a phantom line.
#include "journal/RecordCheck.h"

#include <gtest/gtest.h>

namespace {

QString base64(QByteArray bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// All bytes but the type in the first are zero, so cases differ only in type and length. The size
// must be at least 1, since r[0] is written unconditionally.
QByteArray record(int type, int size) {
    QByteArray r(size, '\0');
    r[0] = char(type);
    return r;
}

TEST(RecordCheck, WholeRecordsPassOthersAreToldWhy) {
    using enum JournalFormat;
    struct Case {
        const char* name;
        JournalFormat format;
        QString text;
        bool ok;
    };
    // 86 bytes encode to 116 characters. Cutting three leaves 113, no multiple of 4; putting "@"
    // at index 8 keeps the length, so only the character itself is wrong there.
    const QString line2016 = base64(record(1, 86));
    // The layout decides along with the bytes: the same 16-byte record of type 100 passes as 2021
    // and is refused as 2016.
    const Case cases[] = {
        {"2016 line", Format2016, line2016, true},
        {"2021 line", Format2021, base64(record(1, 135)), true},
        {"line with its envelope's TAB and trailer", Format2021,
         base64(record(8, 135)) + "\t\x04"
                                  "0000",
         true},
        {"2016 cancellation mark", Format2016, QString(), true},
        {"2021 end record", Format2021, base64(record(100, 16)), true},
        {"unknown type", Format2021, base64(record(42, 2)), true},
        {"cut short by three characters", Format2016, line2016.left(line2016.size() - 3), false},
        {"foreign characters", Format2016, "!!!%%%", false},
        {"foreign character inside", Format2016, line2016.left(8) + "@" + line2016.mid(9), false},
        {"padding inside", Format2016, "QU=CRA==", false},
        {"three padding characters", Format2016, "Q===", false},
        {"line without its quantity", Format2016, base64(record(1, 40)), false},
        {"2016 end without its total", Format2016, base64(record(100, 16)), false},
        {"discount without its amount", Format2021, base64(record(4, 20)), false},
    };
    for (const Case& c : cases) {
        const QString why = RecordCheck::fault(c.format, c.text);
        // An empty reason means the record passed. The wording of a reason is not compared, only
        // printed when a case fails.
        EXPECT_EQ(why.isEmpty(), c.ok) << c.name << ": " << why.toStdString();
    }
}

} // namespace
