#include "app/register_components.hpp"

#include "app/demo/demo_controller.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/register_engine_components.hpp"
#include "lang/language_selector.hpp"
#include "lang/load_manager.hpp"

namespace qm {

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineComponents();
    ComponentRegistry& r = ComponentRegistry::global();
    r.add<AudioSource>();
    r.add<DemoController>();
    r.add<LanguageSelector>();
    r.add<LoadManager>();
}

}  // namespace qm
