/*
 * Fills the global ComponentRegistry with the component types that scene files may use. One
 * function does all the work: it first calls the registration function of each subsystem, then
 * adds single types from the app, game, language, network, reward and service folders directly. A
 * static flag lets the work happen once per process, so later calls return at once. Call it before
 * loading a scene that uses these types.
 */
#include "app/register_components.hpp"

#include "app/demo/demo_controller.hpp"
#include "daily/daily_puzzle_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/register_engine_components.hpp"
#include "game/animation_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/game_sounds.hpp"
#include "game/global_manager.hpp"
#include "game/ipucu_manager.hpp"
#include "game/letter_control.hpp"
#include "game/register_level_components.hpp"
#include "lang/language_selector.hpp"
#include "lang/load_manager.hpp"
#include "lang/register_localization_components.hpp"
#include "net/game_data_network.hpp"
#include "net/message_network.hpp"
#include "net/network_manager.hpp"
#include "persistence/register_persistence_components.hpp"
#include "ranks/rank_manager.hpp"
#include "ranks/score_manager.hpp"
#include "rewards/butterfly_manager.hpp"
#include "rewards/countdown_manager.hpp"
#include "rewards/diamond_timer.hpp"
#include "rewards/gift_manager.hpp"
#include "rewards/gold_effector.hpp"
#include "services/admost_manager.hpp"
#include "services/ads_manager.hpp"
#include "services/local_notification_manager.hpp"
#include "services/private_ads_manager.hpp"
#include "services/rate_us_manager.hpp"
#include "services/register_services_components.hpp"
#include "ui/bilgi_deposu_manager.hpp"
#include "ui/game_buttons_manager.hpp"
#include "ui/inbox_manager.hpp"
#include "ui/notice_bar.hpp"
#include "ui/player_options.hpp"
#include "ui/register_ui_components.hpp"

namespace qm {

void registerAllComponents() {
    // The flag is set before the first registration, not after the last, so a call made while
    // registration is still going on returns instead of starting the list again.
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineComponents();
    registerPersistenceComponents();
    registerLocalizationComponents();
    registerServicesComponents();
    registerLevelComponents();
    registerGameSounds();
    registerUiComponents();
    // The group functions above take no registry argument, while the types below go through this
    // reference to the one global registry. A new component that no group function covers needs
    // its own line here.
    ComponentRegistry& r = ComponentRegistry::global();
    r.add<AudioSource>();
    r.add<DemoController>();
    r.add<LanguageSelector>();
    r.add<LoadManager>();
    r.add<GlobalManager>();
    r.addManager<AnimationManager>();
    r.addManager<DiamondManager>();
    r.addManager<IpucuManager>();
    r.addManager<LetterControl>();
    r.add<NoticeBar>();
    // Managers of the main scene (some features still come later).
    r.addManager<AdsManager>();
    r.addManager<AdmostManager>();
    r.addManager<GiftManager>();
    r.addManager<NetworkManager>();
    r.addManager<MessageNetwork>();
    r.add<GameDataNetwork>();
    r.addManager<GameButtonsManager>();
    r.addManager<InboxManager>();
    r.addManager<BilgiDeposuManager>();
    r.addManager<CountdownManager>();
    r.addManager<LocalNotificationManager>();
    r.addManager<RankManager>();
    r.addManager<ScoreManager>();
    r.addManager<ButterflyManager>();
    r.addManager<DiamondTimer>();
    r.add<GoldEffector>();
    r.addManager<DailyPuzzleManager>();
    r.addManager<PrivateAdsManager>();
    r.add<RateUsManager>();
    r.add<PlayerOptions>();
}

}  // namespace qm
