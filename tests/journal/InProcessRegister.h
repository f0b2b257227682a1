#pragma once

// The register simulator inside the test's own process, behind a scripted transport: each request the PC sends
// is answered at once, and the protocol's waits are recorded instead of slept. For the many cases of the journal
// read; how the read behaves over a real socket and a pseudo-terminal, with real waits, is for the tests that
// start the simulator as a process.
#include "support/ScriptedTransport.h"

#include "sim/RegisterSimulator.h"
#include "sim/RequestReader.h"

#include <functional>
#include <optional>

class InProcessRegister {
public:
    InProcessRegister(SimState state, int variant, bool lan, SimOptions faults = {})
        : m_lan(lan), m_simulator(options(variant, faults), state) {}

    LinkSettings settings() const { return m_lan ? LinkSettings{"LAN", "127.0.0.1"} : LinkSettings{"COM3", "115200"}; }

    // Answers every request of the context's transports from now on.
    void attach(ScriptedContext& ctx) {
        ctx.peer.respond = [this](const QByteArray& bytes) { return respond(bytes); };
    }

    // A test's own answer to a request (bytes as they go over the wire); nothing keeps the register's.
    std::function<std::optional<QByteArray>(const SimRequest&)> override;
    // Every request that reached the register, answered or not.
    QList<SimRequest> requests;

    int count(int command, const QString& first = QString()) const {
        int n = 0;
        for (const SimRequest& r : requests) {
            n += r.command == command && (first.isNull() || r.fields().value(0) == first) ? 1 : 0;
        }
        return n;
    }
    const SimState& state() const { return m_simulator.state(); }

private:
    static SimOptions options(int variant, SimOptions o) {
        o.variant = variant;
        return o;
    }

    QByteArray respond(const QByteArray& bytes) {
        const SimTransport transport = m_lan ? SimTransport::Lan : SimTransport::Serial;
        RequestReader reader(transport);
        reader.feed(bytes);
        QByteArray out;
        while (auto request = reader.next()) {
            requests << *request;
            if (override) {
                if (const auto own = override(*request)) {
                    out += *own;
                    continue;
                }
            }
            out += m_simulator.respond(transport, *request);
        }
        return out;
    }

    bool m_lan;
    RegisterSimulator m_simulator;
};
