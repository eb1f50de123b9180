#pragma once
#include "engine/scene/component.hpp"

namespace qm {

class Engine;

// Erases all local data each time its object is enabled: every Prefs key and every value of
// the secure store (the credentials). Used by the "delete my data" path.
class DataRemover : public Component {
  public:
    const char* typeName() const override { return "DataRemover"; }
    void onEnable() override;

    // The full erase, for callers without a DataRemover object.
    static void eraseAll(Engine& engine);
};

}  // namespace qm
