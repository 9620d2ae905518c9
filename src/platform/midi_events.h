#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvella::platform {

// One channel message of a standard MIDI file at the time it is due, packed the way a MIDI
// port takes a short message: status in the low byte, then the first and second data bytes.
struct TimedMidiMessage {
    std::int64_t microseconds = 0; // from the start of the tune
    std::uint32_t message = 0;

    bool operator==(const TimedMidiMessage&) const = default;
};

// The channel messages of all tracks of a standard MIDI file (formats 0 and 1) in the order
// they sound, with the tempo changes applied. System-exclusive and meta events are left out.
// Nothing for a file that is not a whole standard MIDI file.
std::optional<std::vector<TimedMidiMessage>> midiFileMessages(std::string_view file);

} // namespace corvella::platform
