#pragma once
#include <string>
#include <vector>

namespace qm::server {

// The quillmere-server command line: `serve` and the operator commands, each with --help.
// Returns the process exit code.
int runCommandLine(const std::vector<std::string>& args);

}  // namespace qm::server
