#pragma once
// What a player would see wrong on the screen as it stands, from the widgets the window would draw
// this frame and the sizes its font gives their texts:
//   - two visible texts that overlap (no opaque panel drawn over the lower one between them);
//   - a text that does not fit its rectangle, wrapped as the window wraps it;
//   - a visible text or a pressable widget cut by the edge of the screen;
//   - a visible text or a pressable widget under the advertising banner strip while it shows
//     (the immediate-mode buttons, drawn over the strip, count too: they hide the advertisement).
// Hidden things count for nothing: a text under an opaque panel, a widget under one that takes
// the pointer, anything with no alpha.
#ifdef COMMANDO_HAS_FRONTEND
#include <string>
#include <vector>

#include "frontend/text_metrics.h"

namespace cd {
class Engine;
}

namespace cdtest {

// One line per fault, naming the widgets by their paths and, for texts, what they say.
std::vector<std::string> layoutFaults(cd::Engine& engine, cd::gfx::TextMetrics& metrics);

}  // namespace cdtest
#endif
