#include "CommandStates.h"

CommandStates commandStates(RunState state, bool hasActiveRegister) {
    CommandStates s;
    if (state == RunState::Idle) {
        // Without a register row there are no link settings to talk with.
        s.checkRegister = s.readHeader = hasActiveRegister;
        s.readArticles = s.writeArticles = s.deleteArticles = hasActiveRegister;
        s.readJournal = s.viewReceipt = s.deleteJournal = hasActiveRegister;
        s.registerChoice = true;
        return s;
    }
    // A stop while the link closes changes nothing any more.
    s.stop = state != RunState::Closing;
    return s;
}
