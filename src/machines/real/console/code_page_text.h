// Characters of the PC's code page 437 as the terminal shows them, in UTF-8: the devices' own
// conversion (devices/fonts/code_page_text.h), named in the console's namespace.
#pragma once

#include "devices/fonts/code_page_text.h"

namespace machines::real::console {

using devices::fonts::append_code_page_character;
using devices::fonts::append_utf8;
using devices::fonts::code_page_glyph;

}  // namespace machines::real::console
