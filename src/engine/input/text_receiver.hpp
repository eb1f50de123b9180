#pragma once
#include <string_view>

namespace qm {

// Takes typed text while it has the keyboard focus (an input field).
class TextReceiver {
  public:
    virtual ~TextReceiver() = default;
    virtual void onTextInput(std::string_view utf8) = 0;
    virtual void onBackspace() = 0;
    // Enter, or the focus moving elsewhere.
    virtual void onFocusLost() = 0;
};

}  // namespace qm
