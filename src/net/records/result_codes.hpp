#pragma once
// The outcome codes the game server puts in `resultCode`. Client and server share this one table.

// <netdb.h> defines NO_DATA as a macro; the table keeps the game's own name for the code.
#pragma push_macro("NO_DATA")
#undef NO_DATA

namespace qm {

struct ResultCodes {
    static constexpr int NICK_ALREADY_EXISTS = 1;
    static constexpr int EMAIL_ALERADY_EXISTS = 100;
    static constexpr int USER_REGISTERED_SUCCESSFULLY = 200;
    static constexpr int LOGIN_FAILED = 300;
    static constexpr int LOGGED_IN_SUCCESSFULLY = 400;
    static constexpr int INVALID_FACEBOOK_TOKEN = 410;
    static constexpr int NO_SUCH_USER = 500;
    static constexpr int MISSING_FIELDS = 600;
    static constexpr int DAILY_LIMIT_EXCEEDED = 700;
    static constexpr int FAL_ORDERED_SUCCESSFULLY = 800;
    static constexpr int QUESTION_ORDERED_SUCCESSFULLY = 801;
    static constexpr int NIYET_ORDERED_SUCCESSFULLY = 802;
    static constexpr int SPECIAL_FAL_ORDERED_SUCCESSFULLY = 803;
    static constexpr int FAL_ORDERABLE = 810;
    static constexpr int UNKNOWN_ERROR = 900;
    static constexpr int SUCCESS = 1000;
    static constexpr int BAD_FORMAT = 1001;
    static constexpr int AUTH_ERROR = 1002;
    static constexpr int NOT_ENOUGH_COIN = 1003;
    static constexpr int NO_SUCH_ELEMENT = 1004;
    static constexpr int NOT_AVAILABLE_FOR_NOW = 1005;
    static constexpr int NOT_ENOUGH_CORE = 1006;
    static constexpr int ROOM_LIMIT_EXCEEDED = 1007;
    static constexpr int ROOM_IS_LOCKED = 1008;
    static constexpr int NO_DATA = 1009;
    static constexpr int NOT_ENOUGH_DIAMOND = 1015;

    // The code's name for logs ("SUCCESS"), or "UNKNOWN(code)".
    static const char* name(int code);
};

}  // namespace qm

#pragma pop_macro("NO_DATA")
