#pragma once

#include "RegisterCommand.h"

// `webadmin register|unregister|whitelist ZN [--port N]`: PC registration on a LAN register's web service.
// "register" and "unregister" ask the register to add this PC to its white list or to remove it, then print
// the white list; "whitelist" prints it alone. Exit 0 when every request succeeded, 1 otherwise.
class WebAdminCommand : public RegisterCommand {
public:
    enum class Mode { Register, Unregister, WhiteList };

    explicit WebAdminCommand(Mode mode) : m_mode(mode) {}

    QString name() const override;
    QString description() const override;
    QString synopsis() const override { return registerSynopsis(QStringLiteral("[--port N]"), false); }
    QString details() const override;

protected:
    bool offersFastExchange() const override { return false; } // HTTP, not the command link
    QString checkRegisterArguments(const QStringList& args) const override;
    int runOnRegister(const QStringList& args, CommandContext& ctx, Database& db, const RegisterRow& reg,
                      BasicContext& op) override;

private:
    Mode m_mode;
};
