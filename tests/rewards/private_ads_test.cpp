// The sponsor's promotion switch from the server's start answer.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log.hpp"
#include "reward_fixture.hpp"
#include "services/private_ads_manager.hpp"

namespace qm {
namespace {

class PrivateAdsTest : public test::RewardFixture {};

TEST_F(PrivateAdsTest, TheServerSwitchesThePromotionOffForGood) {
    startMain();
    PrivateAdsManager* pa = gm->find<PrivateAdsManager>();
    ASSERT_NE(pa, nullptr);
    EXPECT_TRUE(pa->activated);  // nothing stored: on
    pa->setIsActive(0);
    EXPECT_FALSE(pa->activated);
    EXPECT_EQ(engine().prefs().getInt(PrivateAdsManager::kKey, -1), 0);

    // A later launch with the server saying 5 does not switch it back on by itself.
    restart();
    startMain();
    pa = gm->find<PrivateAdsManager>();
    EXPECT_FALSE(pa->activated);
    pa->setIsActive(PrivateAdsManager::ON);
    EXPECT_EQ(engine().prefs().getInt(PrivateAdsManager::kKey, -1), 0);

    // An inert one (a scene without the promotion) ignores the server without a word.
    pa->state = PrivateAdsManager::DO_NOTHING;
    Log::takeLines();
    pa->setIsActive(0);
    const auto lines = Log::takeLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("PRIVATE ADS DO NOTHING!") != std::string::npos;
    }));
}

}  // namespace
}  // namespace qm
