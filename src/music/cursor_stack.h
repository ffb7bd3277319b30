// The texts a `play` call is reading: the text it was given at the bottom, and above it the
// strings that X commands opened. Counting the text given to play, six texts may be open at once.
#pragma once

#include "host/notation_text.h"
#include "host/open_texts.h"

namespace music {

using MusicCursor = host::TextCursor;
using CursorStack = host::OpenTexts<6>;

}  // namespace music
