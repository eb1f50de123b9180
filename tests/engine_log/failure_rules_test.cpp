#include "engine/log/failure_rules.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qm {
namespace {

class FailureRulesTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::takeLines(); }
};

TEST_F(FailureRulesTest, LoggedFailureKeepsTheFixedTextAndTheGameGoesOn) {
    int before = 0, after = 0;
    const bool ran = logFailure("setHaneText Err: ", [&] {
        ++before;
        throw std::runtime_error("no house 31");
        ++after;
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Log::takeLines(), std::vector<std::string>{"setHaneText Err: no house 31"});

    // Something that is no std::exception is a failure all the same.
    EXPECT_FALSE(logFailure(Log::Level::Debug, "Shake Error: ", [] { throw 7; }));
    EXPECT_EQ(Log::takeLines(), std::vector<std::string>{"Shake Error: unknown failure"});
}

TEST_F(FailureRulesTest, StepsThatRunThroughLogNothing) {
    int runs = 0;
    EXPECT_TRUE(logFailure("Err : ", [&] { ++runs; }));
    EXPECT_TRUE(ignoreFailure([&] { ++runs; }));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Log::takeLines().empty());
}

TEST_F(FailureRulesTest, IgnoredFailureLeavesNoTrace) {
    EXPECT_FALSE(ignoreFailure([] { throw std::out_of_range("banner"); }));
    EXPECT_FALSE(ignoreFailure([] { throw "not even an exception"; }));
    EXPECT_TRUE(Log::takeLines().empty());
}

}  // namespace
}  // namespace qm
