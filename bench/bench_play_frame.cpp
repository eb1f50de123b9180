// One headless frame of the real main scene while a right word flies into its boxes: the shipped
// content, the game started from the menu, the current answer's letters in flight. Each flight
// is restarted before it would hand over to the next question, so every timed frame is a
// flight frame. Reports the median and the 95th percentile of single frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_engine.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/utf8.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "game/animation_manager.hpp"
#include "game/game_sounds.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question.hpp"
#include "game/question_base.hpp"
#include "persistence/perm_data.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The hand-over comes at 2.09 s for seven letters, later never earlier than 1.97 s.
constexpr int kFlightFrames = 110;

void run(qm::Engine& engine, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine.frame(kFrame, kFrame);
}

// The answer's letters in the letters' row, as a right word leaves them.
std::vector<qm::SceneObject*> spellAnswer(qm::Scene& scene, const std::string& answer) {
    qm::SceneObject* row = scene.find("@selectedArea");
    qm::SceneObject* templ = scene.find("@selectedLetterTemplate");
    std::vector<qm::SceneObject*> letters;
    if (!row || !templ) return letters;
    if (auto* layout = row->getComponent<qm::LayoutGroup>()) layout->setEnabled(true);
    size_t pos = 0;
    while (pos < answer.size()) {
        const size_t start = pos;
        qm::utf8::next(answer, pos);
        qm::SceneObject* fly = scene.instantiate(*templ, row);
        if (!fly) break;
        fly->setActive(true);
        if (auto* l = fly->getComponentInChildren<qm::Label>())
            l->setText(answer.substr(start, pos - start));
        letters.push_back(fly);
    }
    if (auto* layout = row->getComponent<qm::LayoutGroup>()) layout->rebuild();
    return letters;
}

void BM_PlayFrameDuringLetterFlight(benchmark::State& state) {
    std::string error;
    auto engineOwner = qm::bench::makeEngine("quillmere-bench-play-frame", "EN", error);
    if (!engineOwner) {
        state.SkipWithError(error.c_str());
        return;
    }
    qm::Engine& engine = *engineOwner;
    qm::SceneLoadError loadError;
    if (!engine.scenes().loadNow("Main", &loadError)) {
        state.SkipWithError(loadError.text().c_str());
        return;
    }
    qm::Scene& scene = *engine.scenes().active();
    run(engine, 6.0);  // start-up and the loading panel
    qm::GlobalManager* gm = qm::GlobalManager::instance;
    if (!gm || !gm->find<qm::AnimationManager>() || !gm->find<qm::LevelManager>() ||
        !gm->find<qm::QuestionBase>() || !gm->find<qm::PermData>()) {
        state.SkipWithError("the main scene has no controller");
        return;
    }
    // The longest answers make the busiest flight: start on the first 7-letter question.
    bool found = false;
    for (int house = 1; house <= qm::LevelManager::kHouseCount && !found; ++house) {
        for (int i = 0; i < gm->get<qm::QuestionBase>().getQuestionCount(house) && !found; ++i) {
            if (qm::utf8::length(gm->get<qm::QuestionBase>().getQuestion(house, i).answer) == 7) {
                gm->get<qm::PermData>().currentLevelNo = house;
                gm->get<qm::PermData>().currentQuestionIndex = i;
                found = true;
            }
        }
    }
    gm->startGame();
    run(engine, 2.0);  // the palette pops in
    const std::string answer = gm->get<qm::QuestionBase>()
                                   .getQuestion(gm->get<qm::PermData>().currentLevelNo,
                                                gm->get<qm::PermData>().currentQuestionIndex)
                                   .answer;
    qm::AnimationManager& anim = gm->get<qm::AnimationManager>();
    qm::LevelManager& level = gm->get<qm::LevelManager>();
    qm::Log::takeLines();

    // One flight untimed first, to make sure the letters really land in the boxes.
    {
        auto letters = spellAnswer(scene, answer);
        anim.letterMoveAnimation(letters);
        run(engine, 0.3);
        state.counters["tweens_in_flight"] = static_cast<double>(engine.tweens().activeCount());
        run(engine, 0.5);
        qm::SceneObject* firstBox =
            level.currentAnswerArea ? level.currentAnswerArea->child(0) : nullptr;
        auto* label = firstBox ? firstBox->getComponentInChildren<qm::Label>() : nullptr;
        if (letters.empty() || !label || label->text().empty() ||
            scene.find("@selectedArea")->childCount() != 0) {
            state.SkipWithError("the letters did not land");
            return;
        }
    }

    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 16);
    int inFlight = kFlightFrames;
    for (auto _ : state) {
        if (inFlight == kFlightFrames) {
            state.PauseTiming();
            if (anim.seq) anim.seq->kill();
            level.setAnswerBoxAreaDefault();
            if (level.currentAnswerArea)
                for (const auto& box : level.currentAnswerArea->children()) box->setScale(1.f);
            anim.letterMoveAnimation(spellAnswer(scene, answer));
            inFlight = 0;
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        engine.frame(kFrame, kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++inFlight;
        qm::Log::takeLines();
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    if (!frameMicros.empty()) {
        state.counters["median_us"] = frameMicros[frameMicros.size() / 2];
        state.counters["p95_us"] = frameMicros[frameMicros.size() * 95 / 100];
    }
    state.counters["letters"] = static_cast<double>(qm::utf8::length(answer));
    state.counters["tweens"] = static_cast<double>(engine.tweens().activeCount());
}
BENCHMARK(BM_PlayFrameDuringLetterFlight)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
