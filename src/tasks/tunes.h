#pragma once

#include "platform/tune_player.h"

#include <string>

namespace corvella::tasks {

// The standard MIDI file of a tune as built into the program; empty if the program was
// linked without the tunes.
std::string tuneBytes(platform::Tune tune);

} // namespace corvella::tasks
