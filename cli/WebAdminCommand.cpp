/*
 * Reads the optional port and sends one of three requests to PcRegistration, chosen by the mode
 * fixed at construction. The argument check and the run both go through portOf, so they agree on
 * which arguments are valid. The run doesn't test the port again, so checkRegisterArguments must
 * have accepted the arguments first.
 */
#include "WebAdminCommand.h"

#include "link/BasicContext.h"
#include "webadmin/PcRegistration.h"

namespace {

// The port of "--port N"; 0 when the arguments are not exactly that (80 without them).
quint16 portOf(const QStringList& args) {
    if (args.isEmpty()) {
        return 80;
    }
    if (args.size() != 2 || args[0] != QLatin1String("--port")) {
        return 0;
    }
    bool ok = false;
    const uint port = args[1].toUInt(&ok);
    // The range is tested before the cast to 16 bits: 65616 would otherwise wrap round to 80 and
    // pass as a valid port.
    return ok && port > 0 && port < 65536 ? quint16(port) : 0;
}

} // namespace

namespace {

struct Names {
    const char* name;
    const char* description;
};

Names namesOf(WebAdminCommand::Mode mode) {
    switch (mode) {
    case WebAdminCommand::Mode::Register:
        return {"webadmin register", "регистрация ПК в РРО (веб-служба РРО по сети)"};
    case WebAdminCommand::Mode::Unregister:
        return {"webadmin unregister", "отмена регистрации ПК в РРО"};
    case WebAdminCommand::Mode::WhiteList:
        // The white list mode shares the return after the switch, so the function gives a value on
        // every path.
        break;
    }
    return {"webadmin whitelist", "список разрешённых адресов РРО"};
}

} // namespace

QString WebAdminCommand::name() const {
    return QString::fromUtf8(namesOf(m_mode).name);
}

QString WebAdminCommand::description() const {
    return QString::fromUtf8(namesOf(m_mode).description);
}

QString WebAdminCommand::details() const {
    return QStringLiteral(
        "Только для РРО, подключённого по сети (LAN). --port: порт веб-службы РРО (по умолчанию 80).\n"
        "Коды выхода: 0 выполнено, 1 РРО не ответил или отказал, 2 ошибка вызова.");
}

QString WebAdminCommand::checkRegisterArguments(const QStringList& args) const {
    // portOf's 0 is the refusal mark; an empty text means the arguments are accepted.
    return portOf(args) ? QString() : QStringLiteral("ожидается --port N (1..65535): ") + args.join(u' ');
}

int WebAdminCommand::runOnRegister(const QStringList& args, CommandContext&, Database&, const RegisterRow&,
                                   BasicContext& op) {
    PcRegistration::Options options;
    options.port = portOf(args);
    if (m_mode == Mode::WhiteList) {
        return PcRegistration::showWhiteList(op, options).listed ? ExitDone : ExitFailure;
    }
    const auto action =
        m_mode == Mode::Register ? PcRegistration::Action::Register : PcRegistration::Action::Unregister;
    const PcRegistration::Result r = PcRegistration::run(op, action, options);
    // Both flags are needed: a request that was done still ends in ExitFailure when the white list
    // was not obtained after it.
    return r.requestDone && r.listed ? ExitDone : ExitFailure;
}
