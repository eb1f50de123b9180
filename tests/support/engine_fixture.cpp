/*
 * Fills in the game's components and scene list; setEdition stores its flag before calling
 * prepare, which picks the scene by it.
 */
#include "support/engine_fixture.hpp"

#include "app/register_components.hpp"
#include "engine/scene/scene_manager.hpp"

namespace qm::test {

void EngineFixture::registerComponents() {
    registerAllComponents();
}

void EngineFixture::prepare(Engine& e) {
    e.scenes().setSceneList({"Loader", dutch_ ? "MainDU" : "Main"});
}

void EngineFixture::setEdition(bool dutch) {
    dutch_ = dutch;
    prepare(engine());
}

}  // namespace qm::test
