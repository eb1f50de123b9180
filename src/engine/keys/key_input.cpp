#include "engine/keys/key_input.hpp"

#include <algorithm>

namespace qm {

int KeyInput::addListener(const void* owner, Listener listener) {
    int id = nextId_++;
    listeners_.push_back({id, owner, std::move(listener)});
    return id;
}

void KeyInput::removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    if (focus_ == id) focus_ = -1;
}

void KeyInput::removeOwner(const void* owner) {
    if (!owner) return;
    for (auto& e : listeners_)
        if (e.owner == owner && e.id == focus_) focus_ = -1;
    std::erase_if(listeners_, [owner](const Entry& e) { return e.owner == owner; });
}

void KeyInput::dispatch() {
    std::vector<KeyEvent> events;
    events.swap(queue_);
    for (const KeyEvent& ev : events) {
        // Copy the ids first: a listener may add or remove listeners.
        std::vector<int> ids;
        bool focused = focus_ >= 0 && ev.kind != KeyEvent::Kind::Back;
        for (auto& e : listeners_)
            if (!focused || e.id == focus_) ids.push_back(e.id);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [id](const Entry& e) { return e.id == id; });
            if (it == listeners_.end()) continue;
            Listener fn = it->fn;  // the listener may remove itself
            fn(ev);
        }
    }
}

}  // namespace qm
