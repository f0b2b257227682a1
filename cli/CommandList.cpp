#include "CommandList.h"

#include "ArticlesDeleteCommand.h"
#include "ArticlesReadCommand.h"
#include "ArticlesWriteCommand.h"
#include "CheckCommand.h"
#include "HeaderCommand.h"
#include "RegistersCommand.h"
#include "SalesCommand.h"

namespace CommandList {

std::vector<std::unique_ptr<Command>> all() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<RegistersCommand>());
    list.push_back(std::make_unique<CheckCommand>());
    list.push_back(std::make_unique<HeaderCommand>());
    list.push_back(std::make_unique<ArticlesReadCommand>());
    list.push_back(std::make_unique<ArticlesWriteCommand>());
    list.push_back(std::make_unique<ArticlesDeleteCommand>());
    list.push_back(std::make_unique<SalesCommand>());
    return list;
}

} // namespace CommandList
