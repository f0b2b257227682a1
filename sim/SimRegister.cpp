/*
 * Fills one table from command number to handler at construction; execute looks the number up and
 * answers kUnknownCommand when there is no entry.
 */
#include "SimRegister.h"

SimRegister::SimRegister(SimState state, int variant) : m_state(std::move(state)), m_variant(variant) {
    addParameterCommands(m_handlers);
    addArticleCommands(m_handlers);
    addJournalCommands(m_handlers);
}

CommandResult SimRegister::execute(int command, const QStringList& fields) {
    const auto handler = m_handlers.constFind(command);
    if (handler == m_handlers.constEnd())
        return CommandResult::error(SimErrors::kUnknownCommand);
    return (*handler)(*this, fields);
}
