#pragma once
#include "support/engine/engine_test.hpp"

namespace qm::test {

// A headless game engine on a fresh temporary data folder, with virtual time: every component
// of the game is known and the scene list is the game's.
class EngineFixture : public EngineTest {
  protected:
    // The scene list the game uses for an edition: {"Loader", "Main"} or {"Loader", "MainDU"}.
    void setEdition(bool dutch);

    void registerComponents() override;
    void prepare(Engine& engine) override;

  private:
    bool dutch_ = false;
};

}  // namespace qm::test
