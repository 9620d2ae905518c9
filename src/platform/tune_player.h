#pragma once

#include <string_view>

namespace corvella::platform {

enum class Tune { Cue, Melody };

// The tunes are standard MIDI files built into the program as Qt resources under these names.
inline std::string_view tuneResourcePath(Tune tune)
{
    return tune == Tune::Cue ? ":/corvella/tunes/cue.mid" : ":/corvella/tunes/melody.mid";
}

// Plays a tune once in the background. Without a sound device or an instrument set there is
// silently nothing to hear.
class TunePlayer {
public:
    virtual ~TunePlayer() = default;
    // Stops any tune still playing, then starts this one and returns at once.
    virtual void play(Tune tune) = 0;
};

} // namespace corvella::platform
