#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log/log.hpp"

namespace qm {

// The game's two rules for a step that may fail where it happens, named so each use can be
// found with grep and read for what it is:
//
//   logFailure("setHaneText Err: ", [&] { levelManager->setHaneText(); });
//       the failure is logged with a fixed text (plus what went wrong) and the game goes on;
//       logFailure(Log::Level::Debug, "Shake Error: ", ...) logs it at another level;
//   ignoreFailure([&] { giftManager->hideInGameDiamondArea(); });
//       the failure is dropped on purpose and the game goes on.
//
// Both return true when the step ran through, so a caller can fall back after a failure.
// Anything else that throws is a fault and is left to reach the top.

template <class Step>
bool logFailure(Log::Level level, std::string_view text, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception& e) {
        Log::write(level, std::string(text) + e.what());
    } catch (...) {
        Log::write(level, std::string(text) + "unknown failure");
    }
    return false;
}

// Logged as an error, the level of most such steps.
template <class Step>
bool logFailure(std::string_view text, Step&& step) {
    return logFailure(Log::Level::Error, text, std::forward<Step>(step));
}

template <class Step>
bool ignoreFailure(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qm
