/*
 * Builds the list in which Cli looks up command names and from which it prints the help. Each call
 * creates new objects and hands them to the caller, so a raw pointer taken from the list must not
 * outlive the returned vector.
 */
#include "CommandList.h"

#include "ArticlesDeleteCommand.h"
#include "ArticlesReadCommand.h"
#include "ArticlesWriteCommand.h"
#include "BackupCommand.h"
#include "CheckCommand.h"
#include "DoctorCommand.h"
#include "ExportMonthCommand.h"
#include "HeaderCommand.h"
#include "JournalAuditCommand.h"
#include "JournalDeleteCommand.h"
#include "JournalListCommand.h"
#include "JournalReadCommand.h"
#include "JournalStatusCommand.h"
#include "JournalTextCommand.h"
#include "RegistersCommand.h"
#include "ReportCommand.h"
#include "RestoreCommand.h"
#include "SalesCommand.h"
#include "WebAdminCommand.h"

namespace CommandList {

// The order here is the order of the printed help. Cli takes the first entry whose name matches,
// so names must be unique: a second entry with the same name would be listed but never run.
std::vector<std::unique_ptr<Command>> all() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<RegistersCommand>());
    list.push_back(std::make_unique<CheckCommand>());
    list.push_back(std::make_unique<DoctorCommand>());
    list.push_back(std::make_unique<HeaderCommand>());
    // Cli joins at most one further word to the first, so a group command's name can have two
    // words but not three.
    list.push_back(std::make_unique<ArticlesReadCommand>());
    list.push_back(std::make_unique<ArticlesWriteCommand>());
    list.push_back(std::make_unique<ArticlesDeleteCommand>());
    list.push_back(std::make_unique<JournalReadCommand>());
    list.push_back(std::make_unique<JournalListCommand>());
    list.push_back(std::make_unique<JournalTextCommand>());
    list.push_back(std::make_unique<JournalDeleteCommand>());
    list.push_back(std::make_unique<JournalAuditCommand>());
    list.push_back(std::make_unique<JournalStatusCommand>());
    list.push_back(std::make_unique<SalesCommand>());
    list.push_back(std::make_unique<ReportCommand>());
    list.push_back(std::make_unique<ExportMonthCommand>());
    list.push_back(std::make_unique<BackupCommand>());
    list.push_back(std::make_unique<RestoreCommand>());
    // One class serves three entries, told apart by the mode given to the constructor. Each mode
    // needs a name of its own for the lookup to reach it.
    list.push_back(std::make_unique<WebAdminCommand>(WebAdminCommand::Mode::Register));
    list.push_back(std::make_unique<WebAdminCommand>(WebAdminCommand::Mode::Unregister));
    list.push_back(std::make_unique<WebAdminCommand>(WebAdminCommand::Mode::WhiteList));
    return list;
}

} // namespace CommandList
