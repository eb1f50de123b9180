/*
 * Builds the texts for sharing the game or the current clue and runs the share sheet that hands
 * them on. shareSocial and shareSocialQ compose a text in the player's language and give it to
 * openSheet, which keeps it in text_ and shows the panel at the end of the frame. copyShare and
 * shareVia then work from text_, and do nothing while it is empty. closeShareSheet clears it, so
 * each share has to begin with openSheet again. serviceAddress also serves ShareManager.
 */
#include "services/social_share_manager.hpp"

#include <array>
#include <exception>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_rules.hpp"
#include "services/outside_links.hpp"
#include "services/service_settings.hpp"

namespace qm {

namespace {

// Columns: TR, EN, ES, DE, RU, DU.
constexpr const char* kLanguages[] = {"TR", "EN", "ES", "DE", "RU", "DU"};
using Texts = std::array<const char*, 6>;

// The index found here picks the entry in every Texts table, so their order must match kLanguages:
// "DE" gives 3. The match is exact, and an unknown code falls back to column 0, Turkish.
size_t columnOf(std::string_view language) {
    for (size_t i = 0; i < std::size(kLanguages); ++i)
        if (language == kLanguages[i]) return i;
    return 0;
}

// Each entry ends with a line break because recommendationText appends the store link directly.
const Texts kRecommendation{
    "Zorvella'yi denedin mi? Hem rahatlatıcı hem öğretici yeni nesil kelime oyunu! \n",
    "Have you tried Quillmere? A new generation word game that is both relaxing and "
    "educational! \n",
    "¿Has probado Quillmere? ¡Un juego de palabras de nueva generación que es a la vez "
    "relajante y educativo! \n",
    "Hast du Quillmere ausprobiert? Ein Wortspiel der neuen Generation, das sowohl entspannend "
    "als auch lehrreich ist! \n",
    "Вы пробовали Quillmere? Игра в слова нового поколения, одновременно расслабляющая и "
    "познавательная! \n",
    "Heb je Quillmere al geprobeerd? Een woordspel van de nieuwe generatie, ontspannend en "
    "leerzaam tegelijk! \n"};

// The blank line at the end of each entry sets the quoted clue apart from the opening.
const Texts kClueOpening{
    "Zorvella oynarken bu soruda takıldım. Cevabı biliyor musun? \n\n",
    "I got stuck on this question while playing Quillmere. Do you know the answer? \n\n",
    "Me quedé atascado en esta pregunta mientras jugaba Quillmere. ¿Sabes la respuesta? \n\n",
    "Ich bin bei dieser Frage hängen geblieben, als ich Quillmere gespielt habe. Kennst du die "
    "Antwort? \n\n",
    "Я застрял на этом, играя в Quillmere. Ты знаешь ответ? \n\n",
    "Ik zit vast op deze vraag in Quillmere. Weet jij het antwoord? \n\n"};

// These begin with a blank line after the clue but end without a break; clueText adds the one
// before the link.
const Texts kClueClosing{"\n\nDaha fazla bulmaca için hemen indir:",
                         "\n\nDownload now for more puzzles:",
                         "\n\nDescárgalo ahora para obtener más rompecabezas",
                         "\n\nJetzt herunterladen für mehr Rätsel",
                         "\n\nЗагрузите сейчас, чтобы получить больше головоломок",
                         "\n\nDownload nu voor meer puzzels:"};

const Texts kSheetTitle{"PAYLAŞ", "SHARE", "COMPARTIR", "TEILEN", "ПОДЕЛИТЬСЯ", "DELEN"};
const Texts kCopy{"Panoya kopyala",        "Copy to clipboard", "Copiar al portapapeles",
                  "In die Zwischenablage", "Копировать",        "Kopiëren naar klembord"};
const Texts kCopied{"Kopyalandı!", "Copied!",      "¡Copiado!",
                    "Kopiert!",    "Скопировано!", "Gekopieerd!"};
const Texts kEmail{"E-posta", "E-mail", "Correo", "E-Mail", "Эл. почта", "E-mail"};

// The web share pages; each is a setting, "{text}" stands for the escaped text.
constexpr std::pair<const char*, std::pair<const char*, const char*>> kServices[] = {
    {"whatsapp", {"shareWhatsAppUrl", "https://wa.me/?text={text}"}},
    {"telegram", {"shareTelegramUrl", "https://t.me/share/url?url=%20&text={text}"}},
    {"x", {"shareXUrl", "https://x.com/intent/post?text={text}"}},
    {"email", {"shareEmailUrl", "mailto:?subject=Quillmere&body={text}"}},
};

// A missing parent, path or label is passed over, so a sheet lacking one button still gets its
// other texts.
void setLabel(SceneObject* parent, const char* path, const std::string& text) {
    if (!parent) return;
    if (SceneObject* o = parent->findPath(path))
        if (auto* label = o->getComponent<Label>()) label->setText(text);
}

}  // namespace

void SocialShareManager::readFields(FieldReader& f) {
    f.ref("mainShareButton", mainShareButton, true);
    f.ref("shareSheet", shareSheet, true);
    f.ref("shareSheetText", shareSheetText, true);
    f.ref("shareCopied", shareCopied, true);
}

void SocialShareManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "shareSocial", [this] { shareSocial(); });
    h.add(*this, "shareSocialQ", [this] { shareSocialQ(); });
    h.add(*this, "copyShare", [this] { copyShare(); });
    // The one handler with an argument: the service name, which must match a name in kServices or
    // shareVia only logs a warning.
    h.add(*this, "shareVia", [this](const std::string& service) { shareVia(service); });
    h.add(*this, "closeShareSheet", [this] { closeShareSheet(); });
}

void SocialShareManager::start() {
    if (mainShareButton) mainShareButton->setActive(true);
}

// The order of the tests decides. Stored "EN" wins even in a "MainDU" scene, while stored "RU"
// there gives "DU", because the scene is checked before Russian. An empty or unknown code outside
// that scene gives "TR".
std::string SocialShareManager::shareLanguage(std::string_view stored, std::string_view scene) {
    if (stored == "EN" || stored == "ES" || stored == "DE") return std::string(stored);
    if (scene.find("MainDU") != std::string_view::npos) return "DU";
    if (stored == "RU") return "RU";
    return "TR";
}

std::string SocialShareManager::language() const {
    return shareLanguage(language_rules::storedCode(engine()), language_rules::sceneName(engine()));
}

std::string SocialShareManager::recommendationText(std::string_view language,
                                                   std::string_view storeLink) {
    return kRecommendation[columnOf(language)] + std::string(storeLink);
}

// For "EN" and the clue Capital of France, the result is the English opening, "Capital of France"
// in quote marks, the download line and, on a line of its own, the store link.
std::string SocialShareManager::clueText(std::string_view language, std::string_view clue,
                                         std::string_view storeLink) {
    size_t c = columnOf(language);
    // The clue goes between two quote marks as it is; quotes inside it stay.
    return kClueOpening[c] + std::string("\"") + std::string(clue) + "\"" + kClueClosing[c] + "\n" +
           std::string(storeLink);
}

std::string SocialShareManager::serviceAddress(const ServiceSettings& settings,
                                               std::string_view service, std::string_view text) {
    for (const auto& [name, setting] : kServices) {
        if (service != name) continue;
        // The pair holds the setting's key first and then the address used as its default.
        std::string address = settings.getString(setting.first, setting.second);
        // Unescaped, an "&" in the text would start a new query parameter and cut the message
        // short.
        std::string escaped = OutsideLinks::escape(text);
        size_t at = address.find("{text}");
        // A page without the placeholder is opened as it stands, without the text.
        if (at == std::string::npos) return address;
        return address.replace(at, 6, escaped);
    }
    return {};
}

void SocialShareManager::shareSocial() {
    if (GlobalManager* gm = GlobalManager::instance) gm->logEvent("share_main");
    try {
        std::string link = OutsideLinks::address(ServiceSettings::load(), "storePageUrl");
        openSheet(recommendationText(language(), link));
    } catch (const std::exception& e) {
        Log::error(std::string("Share Social Err: ") + e.what());
    }
}

// Takes the clue from the on-screen label in daily play and from QuestionBase otherwise, also when
// the daily label is missing. Without a GlobalManager the clue stays empty and the sheet still
// opens.
void SocialShareManager::shareSocialQ() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->logEvent("share_game");
    try {
        std::string clue;
        if (gm && gm->dailyActive() && gm->get<LevelManager>().questionText) {
            // The daily question is the one on screen.
            clue = gm->get<LevelManager>().questionText->text();
        } else if (gm) {
            clue = gm->get<QuestionBase>().getCurrentQuestion(false).question;
        }
        // The ask-a-friend box gives way to the sheet, which opens later in the frame.
        if (gm && gm->askFriendInfoBox) gm->askFriendInfoBox->setActive(false);
        std::string link = OutsideLinks::address(ServiceSettings::load(), "storePageUrl");
        openSheet(clueText(language(), clue, link));
    } catch (const std::exception& e) {
        Log::error(std::string("Share Social Err: ") + e.what());
    }
}

void SocialShareManager::openSheet(std::string text) {
    // Stored at once but read only when the task runs, so if two shares fall in one frame, the
    // sheet shows the later text.
    text_ = std::move(text);
    // The sheet opens at the end of the frame, after the button's own press animation.
    engine().scheduler().after(
        0.0,
        [this] {
            // Done at each opening, before the panel is shown, so the captions use the same
            // language rules as the shared text.
            localizeSheet();
            if (shareSheetText) shareSheetText->setText(text_);
            // A "copied" note left over from an earlier share must not show beside a new text.
            if (shareCopied) shareCopied->setActive(false);
            if (shareSheet) shareSheet->setActive(true);
        },
        this);
}

// The paths are relative to shareSheet and must follow the panel's object names; a renamed object
// would keep its old caption.
void SocialShareManager::localizeSheet() {
    size_t c = columnOf(language());
    setLabel(shareSheet, "box/shareTitle", kSheetTitle[c]);
    setLabel(shareSheet, "box/copyButton/Text", kCopy[c]);
    setLabel(shareSheet, "box/emailButton/Text", kEmail[c]);
    if (shareCopied)
        if (auto* label = shareCopied->getComponent<Label>()) label->setText(kCopied[c]);
}

void SocialShareManager::copyShare() {
    if (text_.empty()) return;
    Device::setClipboardText(text_);
    Log::info("share: the text is on the clipboard");
    if (shareCopied) {
        // Shown again from the start when the player copies twice.
        shareCopied->setActive(false);
        shareCopied->setActive(true);
    }
}

void SocialShareManager::shareVia(const std::string& service) {
    if (text_.empty()) return;
    // Only now is the text put into an address; the sheet itself holds it unescaped, as the
    // clipboard needs it.
    std::string address = serviceAddress(ServiceSettings::load(), service, text_);
    if (address.empty()) {
        Log::warn("share: no share page is known for \"" + service + "\"");
        return;
    }
    // On failure the sheet and its text stay, so the player can still copy the text or pick
    // another service.
    if (!Device::openUrl(address)) {
        Log::warn("Share Social Err: the share page of \"" + service + "\" cannot be opened");
        return;
    }
    closeShareSheet();
}

void SocialShareManager::closeShareSheet() {
    // Clearing the text also turns copyShare and shareVia into no-ops until the next openSheet.
    text_.clear();
    if (shareSheet) shareSheet->setActive(false);
}

}  // namespace qm
