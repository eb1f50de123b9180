/*
 * Adds the small scene behaviours to the one global component registry, so a scene description can
 * name them. The call has to come before the first scene that uses one of these types is loaded.
 */
#include "ui/register_ui_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "ui/application_set.hpp"
#include "ui/auto_disable.hpp"
#include "ui/button_action.hpp"
#include "ui/item_animator.hpp"
#include "ui/main_modifier.hpp"
#include "ui/open_anim.hpp"
#include "ui/optim.hpp"
#include "ui/panel_animation.hpp"
#include "ui/time_and_destroy.hpp"

namespace qm {

void registerUiComponents() {
    ComponentRegistry& r = ComponentRegistry::global();
    r.add<OpenAnim>();
    r.add<PanelAnimation>();
    r.add<ItemAnimator>();
    r.add<AutoDisable>();
    r.add<TimeAndDestroy>();
    r.add<ButtonAction>();
    r.add<MainModifier>();
    r.add<Optim>();
    r.add<ApplicationSet>();
}

}  // namespace qm
