#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace qm::content {

// The command line of quillmere-content:
//   --out DIR         write the two content files of each language into DIR
//   --report          print counts and sample puzzles per language
//   --lang TR,EN,...  only these languages (default: all six)
//   --share DIR       Debian's data folder (default /usr/share)
//   --turkish DIR     the unpacked npm packages (scripts/install-content-sources)
//   --blocklist FILE  words never used (default: the one beside the tool's sources)
//   --seed N          which puzzles the report samples
class ContentTool {
  public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace qm::content
