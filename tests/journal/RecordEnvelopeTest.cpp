// The records of an answer to 125 "2" on each route, with the frame heads that fooled the plain patterns.
#include "journal/RecordEnvelope.h"

#include <gtest/gtest.h>

using RecordEnvelope::Route;

namespace {

QString records(const QList<RecordEnvelope::Record>& found) {
    QStringList out;
    for (const RecordEnvelope::Record& r : found) {
        out << r.status + "|" + r.base64;
    }
    return out.join(' ');
}

TEST(RecordEnvelope, RoutesAndFrameHeads) {
    const QString trailer = QStringLiteral("\x04") + "00001234";
    struct Case {
        const char* name;
        QString answer;
        Route route;
        QString letter;
        QString expected;
    };
    const Case cases[] = {
        {"LAN text packet, 2016, three records", "}P\tAAAA\t}P\tBBBB\t}F\tCCCC\t\x05", Route::LanTextPacket, "F",
         "P|AAAA P|BBBB F|CCCC"},
        {"LAN text packet, 2021", "}0\tAAAA\t\x05", Route::LanTextPacket, "N", "0|AAAA"},
        {"short frame",
         "\x01"
         "2 }P\tAAAA\t}F\tBBBB\t" +
             trailer + "}",
         Route::SerialShortFrame, "F", "P|AAAA F|BBBB"},
        // A LEN byte of 0x7D reads "}": the record is found after the frame's head, not at the LEN byte.
        {"short frame whose LEN reads as a brace", "\x01} }P\tAAAA\t" + trailer + "}", Route::SerialShortFrame, "F",
         "P|AAAA"},
        {"short frame after sync bytes",
         "\x16\x16\x01"
         "2 }F\tAAAA\t" +
             trailer + "}",
         Route::SerialShortFrame, "S", "F|AAAA"},
        {"long frame, receipt",
         "\x01"
         "0045 007=0\tAAAA\t" +
             trailer + "}",
         Route::SerialLongFrame, "F", "0|AAAA"},
        // LEN nibbles 0 0 7 D read "7=": the command's nibble bytes, not the length, open the record.
        {"long frame whose LEN reads 7=",
         "\x01"
         "007= 007=0\tAAAA\t" +
             trailer + "}",
         Route::SerialLongFrame, "S", "0|AAAA"},
        {"long frame, service document: up to the brace",
         "\x01"
         "0045 007=1\tAAAA\t" +
             trailer + "}",
         Route::SerialLongFrame, "N", "1|AAAA\t" + trailer},
        // Over LAN in variant 2 the frame's command nibble bytes stand between the brace and the status.
        {"LAN frame", "}007=0\tAAAA\t\t\x05", Route::LanLongFrame, "F", "0|AAAA"},
        {"LAN frame, service document", "}007=1\tAAAA\t\t\x05", Route::LanLongFrame, "N", "1|AAAA"},
        {"no record", "}0\t\x05", Route::LanTextPacket, "F", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records(RecordEnvelope::match(c.answer, c.route, c.letter)), c.expected) << c.name;
    }
}

TEST(RecordEnvelope, RouteOfTransportAndVariant) {
    EXPECT_EQ(RecordEnvelope::route(true, 0), Route::LanTextPacket);
    EXPECT_EQ(RecordEnvelope::route(true, 1), Route::LanTextPacket);
    EXPECT_EQ(RecordEnvelope::route(true, 2), Route::LanLongFrame);
    EXPECT_EQ(RecordEnvelope::route(false, 0), Route::SerialShortFrame);
    EXPECT_EQ(RecordEnvelope::route(false, 2), Route::SerialLongFrame);
}

} // namespace
