#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qm {

// One named parameter of an analytics event: a text or a number.
struct AnalyticsParam {
    using Value = std::variant<std::string, std::int64_t, double>;

    AnalyticsParam(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParam(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParam(std::string n, int v) : name(std::move(n)), value(std::int64_t{v}) {}
    AnalyticsParam(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParam(std::string n, double v) : name(std::move(n)), value(v) {}

    std::string name;
    Value value;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

// Named events about what players do. A call never waits for anything and never throws: a
// failure costs one log line and the game goes on.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    virtual void logEvent(const std::string& name) { logEvent(name, {}); }
    virtual void logEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

}  // namespace qm
