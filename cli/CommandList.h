#pragma once

#include "Command.h"

#include <memory>
#include <vector>

namespace CommandList {
// Every subcommand, in the order `--help` lists them.
std::vector<std::unique_ptr<Command>> all();
} // namespace CommandList
