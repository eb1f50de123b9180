/*
 * Passes the arguments after the program name to runCommandLine and returns its exit code.
 */
#include <string>
#include <vector>

#include "server/operator_commands.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return qm::server::runCommandLine(args);
}
