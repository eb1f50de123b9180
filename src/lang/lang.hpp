#pragma once

namespace qm {

// The six content languages; the game and the content builder share them.
enum class Lang { TR, EN, ES, DE, RU, DU };

}  // namespace qm
