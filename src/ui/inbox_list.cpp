/*
 * Draws a list of messages as cards and keeps a badge with the number of unread ones. initList()
 * shows the copy kept in PermData and then asks MessageNetwork for a fresh one; initListOnline()
 * takes the server's list, draws it, stores it and counts again. shown_ holds the list on display
 * and is what unreadCount() and markSeen() work from, while the seen id lives in Prefs. The
 * subclass supplies the keys and the place in PermData.
 */
#include "ui/inbox_list.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/json/json_record.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "game/global_manager.hpp"
#include "net/message_network.hpp"
#include "persistence/perm_data.hpp"
#include "ui/inbox_item_container.hpp"

namespace qm {

namespace {

Label* labelAt(SceneObject& o, const char* path) {
    SceneObject* t = o.findPath(path);
    return t ? t->getComponent<Label>() : nullptr;
}

// 0 for an empty list. The order doesn't matter: ids 4, 9, 7 give 9.
int newestId(const std::vector<InboxItem>& list) {
    int id = 0;
    for (const InboxItem& i : list) id = std::max(id, i.id);
    return id;
}

// Room around the text of a card: the title row above it, a margin below.
constexpr float kCardTop = 72.f;
constexpr float kCardBottom = 20.f;

}  // namespace

void InboxList::readFields(FieldReader& f) {
    f.ref("container", container);
    f.ref("inboxContent", inboxContent);
    f.ref("newAlert", newAlert, true);
    f.ref("emptyText", emptyText, true);
}

PermData* InboxList::perm() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<PermData>() : nullptr;
}

// nullopt and an empty list are different answers: text that can't be read counts as never
// received, so initList() draws nothing from it and only asks the server.
std::optional<std::vector<InboxItem>> InboxList::storedList() const {
    PermData* pd = perm();
    if (!pd) return std::nullopt;
    const std::optional<std::string>& text = storedText(*pd);
    if (!text) return std::nullopt;
    InboxItemContainer c;
    if (!fromJson(std::string_view(*text), c)) {
        Log::warn(std::string("the stored ") + storeKey() +
                  " list cannot be read; it waits for the server's");
        return std::nullopt;
    }
    return c.list;
}

std::optional<int> InboxList::seenId() const {
    Prefs& p = engine().prefs();
    if (p.hasKey(seenKey())) return p.getInt(seenKey());
    // A list stored before the player's reading was kept: its newest item counts as seen.
    auto stored = storedList();
    // front() relies on the list being stored with its newest item first.
    if (stored && !stored->empty()) return stored->front().id;
    return std::nullopt;
}

int InboxList::unreadCount() const {
    auto seen = seenId();
    if (!seen) return 0;
    // Strictly greater, so the seen item itself isn't counted: seen 5 with ids 7, 6, 5 gives 2.
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(),
                                          [&](const InboxItem& i) { return i.id > *seen; }));
}

void InboxList::saveSeenId(int id) {
    if (!engine().prefs().setInt(seenKey(), id))
        Log::warn(std::string("what was read of the ") + storeKey() +
                  " list could not be stored; its badge may show again");
}

void InboxList::initList() {
    if (auto stored = storedList()) {
        logFailure("Error: ", [&] { initList(*stored); });
        showBadge(unreadCount());
    }
    GlobalManager* gm = GlobalManager::instance;
    if (MessageNetwork* net = gm ? gm->find<MessageNetwork>() : nullptr) net->getInbox();
}

void InboxList::initList(const std::vector<InboxItem>& list) {
    // clearInbox() empties shown_, so it must run before shown_ takes the new list.
    clearInbox();
    // Set before the check for container, so counting and markSeen() work even when no cards can
    // be drawn.
    shown_ = list;
    if (emptyText) emptyText->setActive(list.empty());
    if (!container || !inboxContent) return;
    for (const InboxItem& item : list) {
        SceneObject* card = scene().instantiate(*inboxContent, container);
        if (!card) continue;
        card->setName("card" + std::to_string(item.id));
        if (Label* l = labelAt(*card, "toppanel/date")) l->setText(item.date);
        if (Label* l = labelAt(*card, "toppanel/title")) l->setText(item.subject);
        if (Label* l = labelAt(*card, "extendabletext/text")) l->setText(item.message);
        card->setActive(true);
        // Only after the texts are in place, since the height is measured from the message.
        fitCard(*card);
        card->setScale(1.f);
    }
    if (auto* layout = container->getComponent<LayoutGroup>()) layout->markForRebuild();
    // A fresh list starts at its top, where the newest item is.
    for (SceneObject* o = container->parent(); o; o = o->parent())
        if (auto* scroll = o->getComponent<ScrollView>()) {
            scroll->setVerticalNormalizedPosition(1.f);
            break;
        }
}

void InboxList::fitCard(SceneObject& card) {
    // The card grows with its message, so a long one is read whole rather than cut.
    SceneObject* box = card.findPath("extendabletext");
    Label* text = labelAt(card, "extendabletext/text");
    if (!box || !text) return;
    const float height = std::max(30.f, text->preferredSize(box->size().x).y);
    box->setSize({box->size().x, height});
    // A message needing 30 or less gives a card of 72 + 30 + 20 = 122, one of 150 gives 242.
    card.setSize({card.size().x, kCardTop + height + kCardBottom});
}

// A first list with ids 12 and 11 stores 12 as seen and shows no badge; a later one with 14, 13,
// 12 then shows 2.
void InboxList::initListOnline(const std::vector<InboxItem>& list) {
    if (list.empty()) return;
    logFailure("Error: ", [&] {
        // The very first list tells nothing new: it is all seen as it arrives.
        if (!seenId()) saveSeenId(newestId(list));
        initList(list);
        PermData* pd = perm();
        if (pd) store(*pd, list);
        showBadge(unreadCount());
    });
}

std::vector<nlohmann::ordered_json> InboxList::itemsJson(const std::vector<InboxItem>& list) {
    std::vector<nlohmann::ordered_json> items;
    items.reserve(list.size());
    for (const InboxItem& i : list) items.push_back(toJson(i));
    return items;
}

void InboxList::clearInbox() {
    if (!container) return;
    // The card template may be a child of container itself; destroying it would leave initList()
    // nothing to copy.
    for (const auto& child : container->children())
        if (child.get() != inboxContent && !child->isDestroyed()) child->destroy();
    shown_.clear();
}

void InboxList::markSeen() {
    const int newest = newestId(shown_);
    auto seen = seenId();
    // The seen id only moves up here. An empty list must not store its 0: the first list would
    // then no longer count as seen on arrival and would come up unread.
    if (!shown_.empty() && (!seen || newest > *seen)) saveSeenId(newest);
    showBadge(0);
}

void InboxList::showBadge(int count) {
    if (!newAlert) return;
    newAlert->setActive(count > 0);
    if (count <= 0) return;
    // 99 is written out, 100 becomes "99+".
    if (Label* l = labelAt(*newAlert, "Text"))
        l->setText(count > 99 ? "99+" : std::to_string(count));
}

}  // namespace qm
