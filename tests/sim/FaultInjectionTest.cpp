#include "sim/RegisterSimulator.h"

#include <gtest/gtest.h>

namespace {

SimRequest session() {
    SimRequest request;
    request.kind = RequestKind::SessionOpen;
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
    options.variant = 2;
    options.syncBytes = 3;
    RegisterSimulator simulator(options, SimState());
    EXPECT_TRUE(
        simulator.respond(SimTransport::Serial, clockRequest(RequestKind::Long)).startsWith("\x16\x16\x16\x01"));
    EXPECT_TRUE(simulator.respond(SimTransport::Lan, clockRequest(RequestKind::Long)).startsWith("\x01"));
}

} // namespace
