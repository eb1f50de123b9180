// The scene's manager table: managers enter it by type, components that need one fail the
// scene load when it is missing, and destroyed managers leave it.
#include <gtest/gtest.h>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/manager_table.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/engine/engine_test.hpp"

namespace qm {
namespace {

struct Bank : Component {
    const char* typeName() const override { return "Bank"; }
    int coins = 0;
};
struct Vault : Component {
    const char* typeName() const override { return "Vault"; }
};
// Never registered as a manager, so nothing can provide it.
struct Ghost : Component {
    const char* typeName() const override { return "Ghost"; }
};
struct Teller : Component {
    const char* typeName() const override { return "Teller"; }
    void readFields(FieldReader& f) override {
        f.needs<Bank>();
        if (f.has("vault")) f.needs<Vault>();
        if (f.has("ghost")) f.needs<Ghost>();
        f.field("vault", vault);
        f.field("ghost", ghost);
    }
    bool vault = false;
    bool ghost = false;
};

class ManagerTableTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = ComponentRegistry::global();
        r.addManager<Bank>();
        r.addManager<Vault>();
        r.add<Teller>();
    }
    std::unique_ptr<Scene> build(const std::string& children, SceneLoadError& error) {
        return SceneLoader::loadJson(
            engine(),
            nlohmann::json::parse(R"({"root": {"name": "R", "children": [)" + children + "]}}"),
            "shop.json", error);
    }
};

TEST_F(ManagerTableTest, AComponentWhoseManagerIsMissingFailsTheLoadNamingIt) {
    struct Case {
        const char* children;
        const char* mustSay;  // empty: the scene loads
    } cases[] = {
        // The manager may live on any object of the scene, before or after its user.
        {R"({"name": "desk", "components": [{"type": "Teller"}]},
            {"name": "controller", "components": [{"type": "Bank"}]})",
         ""},
        {R"({"name": "desk", "components": [{"type": "Teller"}]})",
         "object desk: Teller needs a Bank, which the scene lacks"},
        {R"({"name": "controller", "components": [{"type": "Bank"}]},
            {"name": "desk", "children": [{"name": "clerk", "components": [{"type": "Teller", "vault": true}]}]})",
         "object desk/clerk: Teller needs a Vault"},
        {R"({"name": "controller", "components": [{"type": "Bank"}, {"type": "Vault"}]},
            {"name": "desk", "components": [{"type": "Teller", "vault": true}]})",
         ""},
        {R"({"name": "controller", "components": [{"type": "Bank"}, {"type": "Teller", "ghost": true}]})",
         "Teller needs a manager never registered"},
    };
    for (const Case& c : cases) {
        SceneLoadError error;
        auto scene = build(c.children, error);
        if (*c.mustSay == 0) {
            EXPECT_TRUE(scene) << error.text();
            continue;
        }
        EXPECT_FALSE(scene) << c.children;
        EXPECT_NE(error.text().find("scene file shop.json"), std::string::npos) << error.text();
        EXPECT_NE(error.text().find(c.mustSay), std::string::npos) << error.text();
    }
}

TEST_F(ManagerTableTest, ManagersAreFoundByTypeAndLeaveWithTheirObject) {
    Scene& s = loadSceneJson(R"({"root": {"name": "R", "children": [
        {"name": "controller", "components": [{"type": "Bank"}, {"type": "Teller"}]},
        {"name": "spare"}]}})");
    ManagerTable& table = s.managers();
    Bank* bank = s.find("controller")->getComponent<Bank>();
    EXPECT_EQ(table.find<Bank>(), bank);
    EXPECT_EQ(&table.get<Bank>(), bank);
    // Only registered managers enter; a plain component is not one.
    EXPECT_EQ(table.find<Teller>(), nullptr);
    EXPECT_EQ(table.names(), std::vector<std::string>{"Bank"});

    // Added by hand, a manager enters too; a second of a type leaves the first in charge.
    SceneObject* spare = s.find("spare");
    Vault& vault = spare->addComponent<Vault>();
    spare->addComponent<Bank>();
    EXPECT_EQ(table.find<Vault>(), &vault);
    EXPECT_EQ(table.find<Bank>(), bank);

    // A destroyed manager leaves the table; asking for it then names what is missing.
    s.find("controller")->destroy();
    settle();
    EXPECT_EQ(table.find<Bank>(), nullptr);
    try {
        table.get<Bank>();
        ADD_FAILURE() << "get of a missing manager returned";
    } catch (const MissingManager& e) {
        EXPECT_STREQ(e.what(), "the scene has no Bank");
    }
    EXPECT_EQ(table.find<Vault>(), &vault);
}

// An object copied into a live scene finds the scene's managers.
TEST_F(ManagerTableTest, AnInstantiatedSubtreeNeedsTheScenesManagers) {
    Scene& s = loadSceneJson(R"({"templates": {"desk": {"name": "desk",
        "components": [{"type": "Teller", "vault": true}]}},
        "root": {"name": "R", "children": [{"name": "controller", "components": [{"type": "Bank"}]}]}})");
    EXPECT_EQ(s.instantiate("desk", &s.root()), nullptr);
    s.find("controller")->addComponent<Vault>();
    EXPECT_NE(s.instantiate("desk", &s.root()), nullptr);
}

}  // namespace
}  // namespace qm
