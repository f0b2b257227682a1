// Command 255 (read a named parameter) and command 62 (the clock).
#include "SimRegister.h"

namespace {

// Names are compared exactly, case included. fields.value(0) yields an empty string when the
// request has no field, so such a request ends in kBadParameter just like an unknown name.
CommandResult readParameter(SimRegister& reg, const QStringList& fields) {
    const SimState& state = reg.state();
    const QString name = fields.value(0);
    if (name == QLatin1String("IDnumber"))
        return CommandResult::success({state.identity});
    if (name == QLatin1String("FMnumber"))
        return CommandResult::success({state.fmNumber});
    if (name == QLatin1String("Fiscalized"))
        return CommandResult::success({state.fiscalized});
    if (name == QLatin1String("nZreport"))
        return CommandResult::success({state.nZreport});
    if (name == QLatin1String("Header")) {
        bool ok = false;
        const int index = fields.value(1).trimmed().toInt(&ok);
        // A missing or non-numeric second field leaves ok false and is refused here too.
        if (!ok || index < 0 || index >= SimState::kHeaderLines)
            return CommandResult::error(SimErrors::kBadParameter);
        // An index within the limit but past the lines the state holds answers with an empty
        // string, not an error.
        return CommandResult::success({index < state.header.size() ? state.header.at(index) : QString()});
    }
    return CommandResult::error(SimErrors::kBadParameter);
}

CommandResult readClock(SimRegister& reg, const QStringList&) {
    return CommandResult::success({reg.state().clockText()});
}

} // namespace

void addParameterCommands(QHash<int, SimRegister::Handler>& table) {
    table.insert(255, readParameter);
    table.insert(62, readClock);
}
