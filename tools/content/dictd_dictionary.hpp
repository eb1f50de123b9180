#pragma once
#include <map>
#include <string>
#include <vector>

namespace qm::content {

// A dictd dictionary (FreeDict): "name.index" lines "headword<TAB>offset<TAB>length" in
// dictd's base64 numbers, pointing into "name.dict.dz" (gzip). Each entry's text is a
// headword line with its pronunciation, then lines of comma-separated translations, numbered
// "1. ..." when the word has several senses.
class DictdDictionary {
  public:
    // base is the path without ".index" / ".dict.dz".
    static DictdDictionary load(const std::string& base);

    // headword -> its translations, in the entry's order; the database's own info entries
    // are left out.
    const std::map<std::string, std::vector<std::string>>& entries() const { return entries_; }

    static std::string inflateGzip(const std::string& path);

  private:
    std::map<std::string, std::vector<std::string>> entries_;
};

}  // namespace qm::content
