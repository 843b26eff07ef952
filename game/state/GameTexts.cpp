// The game's texts are the "pedalrush" catalogues (po/pedalrush.pot and its translations, built
// into the build's locale/ and installed in share/locale): every program with the game in it
// reads them, named here as it starts.
#include "engine/core/Translation.h"

namespace game {

namespace {
[[maybe_unused]] const bool named = (engine::language::setDomain("pedalrush"), true);
} // namespace

} // namespace game
