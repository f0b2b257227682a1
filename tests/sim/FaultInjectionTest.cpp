/*
 * Checks the faults the simulator can be told to inject: silence, dropped answers, sync bytes,
 * repeated answers and damaged records. Each fault is set in SimOptions before the simulator is
 * built, and the requests then go through respond(), where an empty result means no answer. The
 * faults count requests, so the order of calls within a test decides the outcome.
 */
#include "sim/RegisterSimulator.h"
#include "sim/SimState.h"

#include <gtest/gtest.h>

namespace {

SimRequest session() {
    SimRequest request;
    request.kind = RequestKind::SessionOpen;
    // The length is given because the packet contains zero bytes.
    request.raw = QByteArray("\x05\x05\x01\x00\x01\x00", 6);
    return request;
}

SimRequest clockRequest(RequestKind kind) {
    SimRequest request;
    request.kind = kind;
    request.command = 62;
    request.seq = 0x20;
    return request;
}

TEST(FaultInjection, WhichRequestsAreAnswered) {
    struct Case {
        const char* name;
        bool silent;
        int silentAfter;
        int dropEvery;
        QList<bool> answered; // for: session, text, short frame (not this variant's), text, text, text
    };
    // With silentAfter 2 the session and the first text use up the two answers. With dropEvery 3
    // the session counts as 1, the texts as 2, 3, 4 and 5, and the third is dropped; the short
    // frame between them is unanswered but not counted. A silentAfter of -1 and a dropEvery of 0
    // switch those faults off.
    const Case cases[] = {
        {"none", false, -1, 0, {true, true, false, true, true, true}},
        {"silent", true, -1, 0, {false, false, false, false, false, false}},
        {"silentAfterTwo", false, 2, 0, {true, true, false, false, false, false}},
        {"silentAfterZero", false, 0, 0, {false, false, false, false, false, false}},
        // A request of a format the variant does not speak is not counted.
        {"dropEveryThird", false, -1, 3, {true, true, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SimOptions options;
        options.variant = 1;
        options.silent = c.silent;
        options.silentAfter = c.silentAfter;
        options.dropEvery = c.dropEvery;
        // A new simulator for each case starts the count afresh.
        RegisterSimulator simulator(options, SimState());
        const SimRequest requests[] = {session(),
                                       clockRequest(RequestKind::Text),
                                       clockRequest(RequestKind::Short),
                                       clockRequest(RequestKind::Text),
                                       clockRequest(RequestKind::Text),
                                       clockRequest(RequestKind::Text)};
        QList<bool> answered;
        for (const SimRequest& request : requests)
            answered.append(!simulator.respond(SimTransport::Lan, request).isEmpty());
        EXPECT_EQ(answered, c.answered) << c.name;
    }
}

TEST(FaultInjection, SyncBytesOnlyBeforeSerialAnswers) {
    SimOptions options;
    // Variant 2 answers long frames on both transports, so the same request can be sent over each
    // and only the transport differs.
    options.variant = 2;
    options.syncBytes = 3;
    RegisterSimulator simulator(options, SimState());
    EXPECT_TRUE(
        simulator.respond(SimTransport::Serial, clockRequest(RequestKind::Long)).startsWith("\x16\x16\x16\x01"));
    EXPECT_TRUE(simulator.respond(SimTransport::Lan, clockRequest(RequestKind::Long)).startsWith("\x01"));
}

// --repeat-answer: the previous command answer goes out once more in front of the K-th; --bad-record: the K-th
// answer with records carries a Base64 text cut short. The register's own work goes on as usual under both.
TEST(FaultInjection, RepeatedAnswersAndBadRecords) {
    // One document with a sale and an end record is enough, since a single record text is
    // examined.
    const auto state = SimState::fromJson(R"({"journal": [{"number": 1, "date": "14-12-26 09:00:00", "type": "F",
        "z": 1, "records": [{"kind": "sale", "code": 5, "name": "Хліб", "price": "18.50"}, {"kind": "end"}]}]})");
    ASSERT_TRUE(state);
    auto text = [](int command, const QByteArray& data) {
        SimRequest request;
        request.kind = RequestKind::Text;
        request.command = command;
        request.data = data;
        return request;
    };
    const SimRequest clock = text(62, "");
    const SimRequest header = text(125, "0\t1\t");
    const SimRequest records = text(125, "2\t1\t");

    SimOptions repeat;
    repeat.variant = 1;
    // With 2, the second command answer is preceded by a copy of the first, and the third goes out
    // alone.
    repeat.repeatEvery = 2;
    RegisterSimulator twice(repeat, *state);
    const QByteArray first = twice.respond(SimTransport::Lan, clock);
    const QByteArray second = twice.respond(SimTransport::Lan, header);
    EXPECT_TRUE(second.startsWith(first)) << "the copy comes first";
    EXPECT_GT(second.size(), first.size()) << "then the answer itself";
    // Cutting off the copy leaves the second answer itself, which must not reappear in front of
    // the third.
    EXPECT_FALSE(twice.respond(SimTransport::Lan, records).startsWith(second.mid(first.size())));
    // This is the fourth request, where a repeat would be due if sessions counted, so a short
    // reply shows they do not.
    EXPECT_TRUE(twice.respond(SimTransport::Lan, session()).size() < 20) << "session replies are not repeated";

    SimOptions bad;
    bad.variant = 1;
    // With 1, every answer that carries records is damaged.
    bad.badRecordEvery = 1;
    RegisterSimulator cut(bad, *state);
    // The undamaged twin supplies the text to compare with.
    RegisterSimulator whole(SimOptions{.variant = 1}, *state);
    // The header request selects document 1 in both simulators. It carries no records, so the
    // fault leaves it alone.
    for (RegisterSimulator* s : {&cut, &whole}) {
        s->respond(SimTransport::Lan, header);
    }
    // Piece 0 ends with the record status and piece 1 is the Base64 text.
    const QList<QByteArray> a = cut.respond(SimTransport::Lan, records).split('\t');
    const QList<QByteArray> b = whole.respond(SimTransport::Lan, records).split('\t');
    ASSERT_GE(a.size(), 3);
    ASSERT_GE(b.size(), 3);
    EXPECT_EQ(a[1].size() + 3, b[1].size()) << "three Base64 characters short";
    EXPECT_EQ(a[1], b[1].left(a[1].size()));
    // Whole Base64 text has a length divisible by 4, so losing three characters leaves a remainder
    // of 1 and the text cannot be decoded as complete.
    EXPECT_NE(a[1].size() % 4, 0);
}

} // namespace
