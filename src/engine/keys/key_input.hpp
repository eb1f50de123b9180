#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qm {

// Keys the game reacts to, whatever device they come from: the back key (Escape on desktop),
// and typing for text fields and keyboard spelling.
struct KeyEvent {
    enum class Kind { Back, Backspace, Enter, Text };
    Kind kind;
    std::string text;  // UTF-8, for Text
};

class KeyInput {
  public:
    using Listener = std::function<void(const KeyEvent&)>;

    // Queued by the platform or the script runner; delivered in the next frame.
    void push(KeyEvent event) { queue_.push_back(std::move(event)); }
    void pressBack() { push({KeyEvent::Kind::Back, {}}); }
    void typeText(std::string utf8) { push({KeyEvent::Kind::Text, std::move(utf8)}); }

    // Listeners run in the order they were added. A listener added by an owner goes away with it.
    int addListener(const void* owner, Listener listener);
    void removeListener(int id);
    void removeOwner(const void* owner);

    // When set, text and editing keys go only to this listener (a focused text field).
    void setFocus(int listenerId) { focus_ = listenerId; }
    void clearFocus(int listenerId) {
        if (focus_ == listenerId) focus_ = -1;
    }
    int focus() const { return focus_; }

    void dispatch();

  private:
    struct Entry {
        int id;
        const void* owner;
        Listener fn;
    };
    std::vector<KeyEvent> queue_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int focus_ = -1;
};

}  // namespace qm
