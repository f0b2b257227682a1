#pragma once

#include "AnswerBuilder.h"
#include "RequestLog.h"
#include "SimOptions.h"
#include "SimRegister.h"
#include "SimRequest.h"

#include <QByteArray>

// Decides what the register sends back for each request, whichever transport brought it:
// it knows which request formats its variant speaks, injects the configured faults and logs.
class RegisterSimulator {
public:
    RegisterSimulator(const SimOptions& options, SimState state);

    bool openRequestLog(QString* error);
    // The bytes to send back; empty when the register stays silent.
    QByteArray respond(SimTransport transport, const SimRequest& request);

    const SimState& state() const { return m_register.state(); }
    const SimOptions& options() const { return m_options; }
    // Whether a register of this variant answers the request format at all.
    static bool speaks(int variant, SimTransport transport, RequestKind kind);

private:
    bool mayAnswer();
    QByteArray answer(SimTransport transport, const SimRequest& request);
    CommandResult execute(const SimRequest& request);

    SimOptions m_options;
    SimRegister m_register;
    RequestLog m_log;
    int m_requests = 0;
    int m_commandAnswers = 0;
    int m_recordAnswers = 0;
    QByteArray m_previousAnswer;
};
