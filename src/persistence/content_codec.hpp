#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/question.hpp"

namespace qm {

// House number -> the questions of that house, in play order.
using HouseMap = std::map<int, std::vector<Question>>;

struct ContentDecodeResult {
    std::optional<HouseMap> houses;  // set when the text was sound
    std::string error;               // why it was not, otherwise empty
};

// The stored form of a content file: base64 (RFC 4648, padded) of the UTF-8 JSON object that
// maps house numbers ("1", "2", ...) to arrays of {"id", "question", "answer"}.
class ContentCodec {
  public:
    // Never throws: anything that is not sound content comes back as an error text.
    static ContentDecodeResult decode(std::string_view stored) noexcept;

    // Houses in ascending order, members in the order id, question, answer; the same map
    // always gives the same bytes.
    static std::string encode(const HouseMap& houses);
};

}  // namespace qm
