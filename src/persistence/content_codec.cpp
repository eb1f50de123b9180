#include "persistence/content_codec.hpp"

#include <sodium.h>

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

using json = nlohmann::json;

std::optional<int> parseHouseNumber(const std::string& key) {
    if (key.empty() || key.size() > 9 || key[0] == '0') return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (ec != std::errc() || end != key.data() + key.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<std::string> readQuestion(const json& item, Question& out) {
    if (!item.is_object()) return "a question is not an object";
    auto id = item.find("id");
    auto question = item.find("question");
    auto answer = item.find("answer");
    if (id == item.end() || question == item.end() || answer == item.end())
        return "a question lacks id, question or answer";
    if (!id->is_number_integer()) return "an id is not an integer";
    if (!question->is_string() || !answer->is_string()) return "a question or answer is not text";
    if (id->is_number_unsigned()) {
        if (id->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            return "an id is out of range";
    } else {
        auto v = id->get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "an id is out of range";
    }
    out.id = id->get<int>();
    out.question = question->get<std::string>();
    out.answer = answer->get<std::string>();
    return std::nullopt;
}

ContentDecodeResult fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

ContentDecodeResult decodeUnchecked(std::string_view stored) {
    if (sodium_init() < 0) return fail("base64 decoder unavailable");
    std::string bytes(stored.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Trailing line breaks of a file are tolerated; anything else outside the alphabet is not.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                          stored.data(), stored.size(), "\r\n", &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != stored.data() + stored.size()) {
        return fail("content is not valid base64");
    }
    bytes.resize(length);

    json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded()) return fail("content is not valid UTF-8 JSON");
    if (!doc.is_object()) return fail("content is not a JSON object");

    HouseMap houses;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        auto house = parseHouseNumber(it.key());
        if (!house) return fail("house name \"" + it.key() + "\" is not a house number");
        if (!it.value().is_array()) return fail("house " + it.key() + " is not an array");
        std::vector<Question> list;
        list.reserve(it.value().size());
        for (const auto& item : it.value()) {
            Question q;
            if (auto why = readQuestion(item, q)) return fail("house " + it.key() + ": " + *why);
            list.push_back(std::move(q));
        }
        houses[*house] = std::move(list);
    }
    return {std::move(houses), {}};
}

}  // namespace

ContentDecodeResult ContentCodec::decode(std::string_view stored) noexcept {
    try {
        return decodeUnchecked(stored);
    } catch (const std::exception& e) {
        return {std::nullopt, std::string("content could not be read: ") + e.what()};
    } catch (...) {
        return {std::nullopt, "content could not be read"};
    }
}

std::string ContentCodec::encode(const HouseMap& houses) {
    // ordered_json keeps the member order we write, so the bytes never depend on a hash.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [house, list] : houses) {
        auto& array = doc[std::to_string(house)];
        array = nlohmann::ordered_json::array();
        for (const auto& q : list) {
            nlohmann::ordered_json item;
            item["id"] = q.id;
            item["question"] = q.question;
            item["answer"] = q.answer;
            array.push_back(std::move(item));
        }
    }
    std::string bytes = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

}  // namespace qm
