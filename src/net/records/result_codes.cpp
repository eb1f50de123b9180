/*
 * Maps an outcome code to the spelling of its constant, for use in logs. The header puts back any
 * NO_DATA macro that was defined before it, so the macro has to be removed again after the
 * include; otherwise the NO_DATA case label would expand to the macro's value instead of naming
 * the constant.
 */
#include "net/records/result_codes.hpp"

#undef NO_DATA

namespace qm {

// Returns string literals, which live as long as the program, so the caller neither copies nor
// frees them. For example, 1015 gives "NOT_ENOUGH_DIAMOND".
const char* ResultCodes::name(int code) {
    // A new constant needs its own case here. Two constants with the same number would not
    // compile, so the switch also keeps the listed codes distinct.
    switch (code) {
        case NICK_ALREADY_EXISTS:
            return "NICK_ALREADY_EXISTS";
        case EMAIL_ALERADY_EXISTS:
            return "EMAIL_ALERADY_EXISTS";
        case USER_REGISTERED_SUCCESSFULLY:
            return "USER_REGISTERED_SUCCESSFULLY";
        case LOGIN_FAILED:
            return "LOGIN_FAILED";
        case LOGGED_IN_SUCCESSFULLY:
            return "LOGGED_IN_SUCCESSFULLY";
        case INVALID_FACEBOOK_TOKEN:
            return "INVALID_FACEBOOK_TOKEN";
        case NO_SUCH_USER:
            return "NO_SUCH_USER";
        case MISSING_FIELDS:
            return "MISSING_FIELDS";
        case DAILY_LIMIT_EXCEEDED:
            return "DAILY_LIMIT_EXCEEDED";
        case FAL_ORDERED_SUCCESSFULLY:
            return "FAL_ORDERED_SUCCESSFULLY";
        case QUESTION_ORDERED_SUCCESSFULLY:
            return "QUESTION_ORDERED_SUCCESSFULLY";
        case NIYET_ORDERED_SUCCESSFULLY:
            return "NIYET_ORDERED_SUCCESSFULLY";
        case SPECIAL_FAL_ORDERED_SUCCESSFULLY:
            return "SPECIAL_FAL_ORDERED_SUCCESSFULLY";
        case FAL_ORDERABLE:
            return "FAL_ORDERABLE";
        case UNKNOWN_ERROR:
            return "UNKNOWN_ERROR";
        case SUCCESS:
            return "SUCCESS";
        case BAD_FORMAT:
            return "BAD_FORMAT";
        case AUTH_ERROR:
            return "AUTH_ERROR";
        case NOT_ENOUGH_COIN:
            return "NOT_ENOUGH_COIN";
        case NO_SUCH_ELEMENT:
            return "NO_SUCH_ELEMENT";
        case NOT_AVAILABLE_FOR_NOW:
            return "NOT_AVAILABLE_FOR_NOW";
        case NOT_ENOUGH_CORE:
            return "NOT_ENOUGH_CORE";
        case ROOM_LIMIT_EXCEEDED:
            return "ROOM_LIMIT_EXCEEDED";
        case ROOM_IS_LOCKED:
            return "ROOM_IS_LOCKED";
        case NO_DATA:
            return "NO_DATA";
        case NOT_ENOUGH_DIAMOND:
            return "NOT_ENOUGH_DIAMOND";
        default:
            return "UNKNOWN";
    }
}

}  // namespace qm
