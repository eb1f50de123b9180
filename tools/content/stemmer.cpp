/*
 * Wraps a Snowball stemmer handle: the constructor picks the algorithm by language, and stem
 * converts the word to UTF-8 and the result back to code points. The unique_ptr owns the handle,
 * so moving a Stemmer moves it.
 */
#include "stemmer.hpp"

#include <libstemmer.h>

#include <stdexcept>

#include "alphabet.hpp"

namespace qm::content {
namespace {

const char* algorithm(Lang lang) {
    switch (lang) {
        case Lang::TR:
            return "turkish";
        case Lang::EN:
            return "english";
        case Lang::ES:
            return "spanish";
        case Lang::DE:
            return "german";
        case Lang::RU:
            return "russian";
        case Lang::DU:
            return "dutch";
    }
    return "english";
}

}  // namespace

void Stemmer::Free::operator()(sb_stemmer* s) const {
    sb_stemmer_delete(s);
}

Stemmer::Stemmer(Lang lang) : stemmer_(sb_stemmer_new(algorithm(lang), "UTF_8")) {
    // Snowball returns null for an algorithm or encoding it was not built with.
    if (!stemmer_)
        throw std::runtime_error(std::string("no Snowball stemmer for ") + algorithm(lang));
}

Stemmer::~Stemmer() = default;
Stemmer::Stemmer(Stemmer&&) noexcept = default;
Stemmer& Stemmer::operator=(Stemmer&&) noexcept = default;

std::u32string Stemmer::stem(const std::u32string& word) const {
    std::string utf8 = Alphabet::encode(word);
    // The result lives in the handle's own buffer until the next call, so it is decoded before
    // returning. Although stem is const, threads must not share one Stemmer.
    const sb_symbol* out = sb_stemmer_stem(
        stemmer_.get(), reinterpret_cast<const sb_symbol*>(utf8.data()), int(utf8.size()));
    if (!out) return word;  // out of memory: the word itself is the safest stem
    int n = sb_stemmer_length(stemmer_.get());
    return Alphabet::decode(std::string_view(reinterpret_cast<const char*>(out), size_t(n)));
}

}  // namespace qm::content
