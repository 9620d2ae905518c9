#pragma once

#include <fluidsynth.h>
#include <memory>
#include <string_view>

namespace corvella::platform::posix {

// One FluidSynth synthesiser with the General MIDI instruments of the system and a player
// loaded with one standard MIDI file. Everything it creates is released in reverse order.
class FluidRig {
public:
    enum class Pace {
        RealTime, // the player follows the wall clock, for a sound device
        Samples,  // the player follows the samples written, for rendering into memory
    };

    // Empty when no instrument set is installed. A file that is no MIDI file plays as silence.
    static std::unique_ptr<FluidRig> create(std::string_view midi, Pace pace);

    // Opens the default sound device; false when there is none.
    bool connectSoundDevice();
    void start() { fluid_player_play(player_.get()); }
    void stop() { fluid_player_stop(player_.get()); }
    // Returns once the player has come to the end or been stopped.
    void join() { fluid_player_join(player_.get()); }
    bool playing() const { return fluid_player_get_status(player_.get()) == FLUID_PLAYER_PLAYING; }
    fluid_synth_t* synth() const { return synth_.get(); }
    int sampleRate() const;

private:
    template <auto release> struct Deleter {
        template <typename T> void operator()(T* p) const { release(p); }
    };

    FluidRig() = default;

    std::unique_ptr<fluid_settings_t, Deleter<delete_fluid_settings>> settings_;
    std::unique_ptr<fluid_synth_t, Deleter<delete_fluid_synth>> synth_;
    std::unique_ptr<fluid_player_t, Deleter<delete_fluid_player>> player_;
    std::unique_ptr<fluid_audio_driver_t, Deleter<delete_fluid_audio_driver>> driver_;
};

} // namespace corvella::platform::posix
