/*
 * Fills the global component registry with the service layer's components: three go in through
 * addManager and five through add. It must run before a scene that names one of these types is
 * read, since the registry is where they become known.
 */
#include "services/register_services_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/fbase_manager.hpp"
#include "services/adjust_manager.hpp"
#include "services/analytics/analytics_uploader.hpp"
#include "services/event_controller.hpp"
#include "services/fb_manager.hpp"
#include "services/share_manager.hpp"
#include "services/social_share_manager.hpp"
#include "services/ump_manager.hpp"

namespace qm {

void registerServicesComponents() {
    ComponentRegistry& r = ComponentRegistry::global();
    r.addManager<FBaseManager>();
    r.addManager<UMPManager>();
    r.addManager<EventController>();
    r.add<SocialShareManager>();
    r.add<ShareManager>();
    r.add<AdjustManager>();
    r.add<FBManager>();
    r.add<AnalyticsUploader>();
}

}  // namespace qm
