#pragma once
#include <optional>
#include <string>
#include <vector>

#include "blocklist.hpp"
#include "content_language.hpp"
#include "frequency_list.hpp"
#include "hunspell_words.hpp"
#include "persistence/content_codec.hpp"

namespace qm::content {

struct LintFinding {
    int house = 0;
    std::string answer;
    std::string clue;
    std::string what;
};

// The checks every shipped puzzle must pass; the build fails on any finding. The builder
// asks the same questions while it picks clues, so a finding means a rule was bypassed or a
// source changed under it.
class ContentLint {
  public:
    ContentLint(Lang lang, const HunspellWords& spelling, const FrequencyList& frequency);

    // What is wrong with this clue for this answer (answer letters as Alphabet gives them),
    // or nothing: a word of the clue shares the answer's stem, or dictionary markup is left.
    std::optional<std::string> clueProblem(const std::u32string& answer,
                                           const std::string& clue) const;

    // What is wrong with the answer itself: the spell list rejects it, or it is a variant
    // spelling of a commoner standard form (Contra for Kontra).
    std::optional<std::string> answerProblem(const std::u32string& answer) const;

    // Every puzzle of both files, and clues shared by two answers.
    std::vector<LintFinding> check(const HouseMap& file1, const HouseMap& file2) const;

    // Markup that a dictionary leaves in its text: backticks, brackets of remarks at the
    // start ("(law) ..."), wiki or XML marks, ellipses.
    static std::optional<std::string> markup(const std::string& clue);

    // Clues compared as a player reads them: case and final punctuation aside.
    static std::u32string clueKey(Lang lang, const std::string& clue);

  private:
    bool sharesStem(const std::u32string& answer, const std::u32string& answerStem,
                    const std::u32string& word) const;

    Lang lang_;
    const HunspellWords& spelling_;
    const FrequencyList& frequency_;
};

}  // namespace qm::content
