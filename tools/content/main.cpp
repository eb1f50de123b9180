/*
 * Passes the command-line arguments, without the program name, to ContentTool::run.
 */
#include <iostream>

#include "content_tool.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return qm::content::ContentTool::run(args, std::cout, std::cerr);
}
