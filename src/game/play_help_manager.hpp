#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Label;
class LineDrawer;

// Help on the play screen for players who have not found their way yet.
//
// The first-run guide: on a new player's first question a hand swipes over the letters of the
// answer, leaving a trail from letter to letter, again and again while the player waits; after
// its first pass a line under the boxes says the letters can be typed too (on a window with a
// keyboard). It stays out of the way while the player spells, and ends for good with the first
// word the player solves. The settings can ask for it again.
//
// The keyboard hint line: a window with a keyboard says under the boxes how to play with it,
// whenever no word and no guide text are there.
//
// Its objects live in main/first_run_guide.json: "guideLayer" (all of it), "guideHand",
// "guideTrail" (children with a LineDrawer each), "guideText" and "keyboardHint" (labels).
class PlayHelpManager : public Component {
  public:
    // Stored state of the guide: absent until first asked, then one of these.
    static constexpr const char* kGuideKey = "firstRunGuide";
    static constexpr int GUIDE_NEW = 0;    // a new player: the guide shows
    static constexpr int GUIDE_DONE = 1;   // solved a word: never again, unless asked
    static constexpr int GUIDE_AGAIN = 2;  // asked for again in the settings

    // The timeline of one pass of the hand, in seconds.
    static constexpr float kStartDelay = 1.0f;  // the palette pops in first
    static constexpr float kPress = 0.35f;
    static constexpr float kStep = 0.45f;  // from one letter to the next
    static constexpr float kHold = 0.5f;
    static constexpr float kFade = 0.3f;
    static constexpr float kRest = 0.7f;

    const char* typeName() const override { return "PlayHelpManager"; }
    void readFields(FieldReader& f) override;
    void awake() override;
    void start() override;
    void update(float dt) override;

    SceneObject* guideLayer = nullptr;
    SceneObject* guideHand = nullptr;
    SceneObject* guideTrail = nullptr;
    Label* guideText = nullptr;
    Label* keyboardHint = nullptr;

    // Whether the guide is to show on the play screen (a new player, or asked again).
    bool guideWanted();
    // The settings' switch: on asks for the guide at the next question, off ends it.
    void setGuideWanted(bool on);
    // A word solved by the player: the guide has done its job.
    void wordSolved();

    // What the guide shows now, for tests and scripts.
    bool handShowing() const;
    bool textShowing() const;

  private:
    int guideState();
    bool playScreenFree() const;
    bool spelling() const;
    // The palette letters of the answer on screen, in the order a swipe takes them.
    std::vector<SceneObject*> answerPath() const;
    std::string paletteKey() const;
    void showFrame(float t);
    void hideGuide();
    void setTrailAlpha(float a);
    static Vec2 letterCentre(SceneObject* letter);

    std::vector<LineDrawer*> trail_;
    std::vector<SceneObject*> path_;
    std::string key_;  // the palette the path was worked out for
    std::string loggedKey_;
    float elapsed_ = 0.f;  // since the guide began on this question
    float pause_ = 0.f;    // after the player let go, before the hand comes back
    bool passDone_ = false;
    int state_ = -1;  // the stored state, once read
};

}  // namespace qm
