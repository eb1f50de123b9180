#pragma once
#include <string>

#include "frequency_list.hpp"
#include "hunspell_words.hpp"

namespace qm::content {

// Whether a Russian synonym is a word players know as one. The Russian thesaurus holds
// clipped and run-together forms ("мног", "мужественныйкий") and dialect or church words
// no dictionary of today lists ("мотылять", "сызвека"); a word that neither the spell list
// nor the frequency list knows gives no clue.
class RussianWords {
  public:
    // comparable as Alphabet gives it (lower case, ё folded).
    static bool known(const std::u32string& comparable, const HunspellWords& spelling,
                      const FrequencyList& frequency);
};

}  // namespace qm::content
