// The keys of the kitty keyboard protocol, which a terminal that offers it sends once the program
// asks for its progressive enhancement: every key, Shift, Ctrl and Alt by themselves among them,
// as a control sequence "CSI code[:alternates] ; modifiers[:event] ; text u", with the text the
// key types. They become the PC's key presses as the key decoder makes them of other keys.
#pragma once

#include <string_view>
#include <vector>

#include "machines/real/console/key_decoder.h"

namespace machines::real::console {

// The presses of one such sequence; `parameters` are its bytes between CSI and the final "u".
std::vector<KeyEvent> kitty_key_events(std::string_view parameters);

}  // namespace machines::real::console
