#pragma once

#include "OperationContext.h"
#include "Transport.h"

// One register operation's own context: the link settings of the register it was started for and a link state
// of its own, so that operations on different registers never share a frame number, a protocol variant or an
// error. Logs, messages, the clock and the transport are those of the shared context it runs in.
class RegisterContext : public OperationContext {
public:
    RegisterContext(OperationContext& shared, LinkSettings settings, CancelToken stop)
        : m_shared(shared), m_settings(std::move(settings)) {
        m_state.stop = std::move(stop);
    }

    LinkSettings linkSettings() override { return m_settings; }
    LinkState& linkState() override { return m_state; }

    void logLine(const QString& text) override { m_shared.logLine(text); }
    void traceLine(const QString& text) override { m_shared.traceLine(text); }
    void journalLogLine(const QString& text) override { m_shared.journalLogLine(text); }
    void setCounterText(const QString& text) override { m_shared.setCounterText(text); }
    void reportConnection(ConnectionState state, const QString& title) override {
        m_shared.reportConnection(state, title);
    }
    void setPhase(OperationPhase phase) override { m_shared.setPhase(phase); }
    void notify(const QString& caption, const QString& text) override { m_shared.notify(caption, text); }
    void notifyError(const QString& caption, const QString& text) override { m_shared.notifyError(caption, text); }
    void sleepMs(int ms) override { m_shared.sleepMs(ms); }
    bool cancelled() const override { return m_shared.cancelled(); }
    std::unique_ptr<Transport> createTransport(bool lan) override { return m_shared.createTransport(lan); }

private:
    OperationContext& m_shared;
    LinkSettings m_settings;
    LinkState m_state;
};
