#include "CommandList.h"

#include "RegistersCommand.h"

namespace CommandList {

std::vector<std::unique_ptr<Command>> all() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<RegistersCommand>());
    return list;
}

} // namespace CommandList
