#include "CommandList.h"

#include "CheckCommand.h"
#include "HeaderCommand.h"
#include "RegistersCommand.h"

namespace CommandList {

std::vector<std::unique_ptr<Command>> all() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<RegistersCommand>());
    list.push_back(std::make_unique<CheckCommand>());
    list.push_back(std::make_unique<HeaderCommand>());
    return list;
}

} // namespace CommandList
