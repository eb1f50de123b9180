/*
 * Adds the engine's widget types to the one global ComponentRegistry, each through the same
 * templated call, so a new widget needs its header included above and a line in the function
 * below.
 */
#include "engine/ui/register_engine_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/line_drawer.hpp"
#include "engine/ui/screen_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"

namespace qm {

void registerEngineComponents() {
    ComponentRegistry& r = ComponentRegistry::global();
    r.add<Label>();
    r.add<Image>();
    r.add<Slider>();
    r.add<Button>();
    r.add<InputField>();
    r.add<ScrollView>();
    r.add<LayoutGroup>();
    r.add<LineDrawer>();
    r.add<ScreenGroup>();
}

}  // namespace qm
