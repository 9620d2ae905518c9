#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvella::platform {

struct RenderedTune {
    std::size_t frames = 0;        // until the player ended, release tails included
    std::size_t audibleFrames = 0; // until the last sound above a thousandth of full scale
    int sampleRate = 0;
    double rms = 0; // over both channels, full scale 1
};

// Synthesises a standard MIDI file into memory as fast as the processor allows, with the same
// instruments the player uses; nothing reaches a sound device. Empty without an instrument set.
std::optional<RenderedTune> renderTuneOffline(std::string_view midi);

} // namespace corvella::platform
