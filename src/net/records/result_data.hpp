#pragma once
#include <cstdint>
#include <string>

#include "net/records/score_result.hpp"

namespace qm {

// The server's answer to a score save and to a ranking request: both boards and the nickname
// the server holds for the player.
class ResultData {
  public:
    ScoreResult weekly;
    ScoreResult general;
    std::int32_t httpStatus = 0;
    std::int32_t resultCode = 0;
    std::string nick;
    std::int32_t score = 0;

    const ScoreResult& getWeekly() const { return weekly; }
    void setWeekly(ScoreResult value) { weekly = std::move(value); }
    const ScoreResult& getGeneral() const { return general; }
    void setGeneral(ScoreResult value) { general = std::move(value); }
    std::int32_t getHttpStatus() const { return httpStatus; }
    void setHttpStatus(std::int32_t value) { httpStatus = value; }
    std::int32_t getResultCode() const { return resultCode; }
    void setResultCode(std::int32_t value) { resultCode = value; }

    template <class V>
    void visit(V& v) {
        v("weekly", weekly);
        v("general", general);
        v("httpStatus", httpStatus);
        v("resultCode", resultCode);
        v("nick", nick);
        v("score", score);
    }
};

}  // namespace qm
