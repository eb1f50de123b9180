#pragma once
#include <memory>
#include <string>

#include "content_language.hpp"

struct sb_stemmer;

namespace qm::content {

// Snowball's stemmer for one language, on words in the form Alphabet::comparable gives:
// kanıtlar -> kanıt, скалы -> скал, welke -> welk.
class Stemmer {
  public:
    explicit Stemmer(Lang lang);
    ~Stemmer();
    Stemmer(Stemmer&&) noexcept;
    Stemmer& operator=(Stemmer&&) noexcept;
    Stemmer(const Stemmer&) = delete;
    Stemmer& operator=(const Stemmer&) = delete;

    std::u32string stem(const std::u32string& word) const;

  private:
    struct Free {
        void operator()(sb_stemmer* s) const;
    };
    std::unique_ptr<sb_stemmer, Free> stemmer_;
};

}  // namespace qm::content
