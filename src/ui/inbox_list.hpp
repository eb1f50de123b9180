#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "net/records/inbox_item.hpp"

namespace qm {

class Label;
class PermData;

// A list screen fed by the server's inbox answer: the inbox and the info depot are two of
// these. The last list received is stored and shown at once at the next start; the badge counts
// the items newer than the newest one the player has seen, and seeing the screen clears it, so
// an unread message stays unread across restarts until its screen is opened.
class InboxList : public Component {
  public:
    void readFields(FieldReader& f) override;

    SceneObject* container = nullptr;  // holds the cards
    SceneObject* inboxContent =
        nullptr;  // the card: toppanel/date, toppanel/title, extendabletext/text
    SceneObject* newAlert = nullptr;   // the badge; its child "Text" shows the count
    SceneObject* emptyText = nullptr;  // shown while the list has no item

    // Shows the stored list (with the badge of what is unread), then asks the server.
    void initList();
    // Draws the list: one card per item, in order.
    void initList(const std::vector<InboxItem>& list);
    // The server's list: counts what is new, redraws and stores it. An empty list changes
    // nothing.
    void initListOnline(const std::vector<InboxItem>& list);
    void clearInbox();
    // The player opened the screen: everything shown counts as seen.
    void markSeen();

    // The stored list; nullopt when none was ever received (or it cannot be read).
    std::optional<std::vector<InboxItem>> storedList() const;
    // Items newer than what was seen, by the rules above.
    int unreadCount() const;
    // The highest id the player has seen; nullopt before any list arrived.
    std::optional<int> seenId() const;

  protected:
    // What makes the two screens differ.
    virtual const char* storeKey() const = 0;
    virtual const char* seenKey() const = 0;
    virtual const std::optional<std::string>& storedText(const PermData& pd) const = 0;
    virtual void store(PermData& pd, const std::vector<InboxItem>& list) = 0;
    // The items as the stored form writes them.
    static std::vector<nlohmann::ordered_json> itemsJson(const std::vector<InboxItem>& list);

  private:
    static PermData* perm();
    void showBadge(int count);
    void saveSeenId(int id);
    void fitCard(SceneObject& card);

    std::vector<InboxItem> shown_;
};

}  // namespace qm
