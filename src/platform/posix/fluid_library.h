#pragma once

#include <fluidsynth.h>

namespace corvella::platform::posix {

// The FluidSynth functions the tunes use, resolved when the first tune is made rather than
// when the program starts: the library pulls in some forty sound libraries of its own, which
// would otherwise be loaded and relocated before the first window shows.
struct FluidLibrary {
    decltype(&::new_fluid_settings) newSettings;
    decltype(&::delete_fluid_settings) deleteSettings;
    decltype(&::fluid_settings_setstr) settingsSetText;
    decltype(&::fluid_settings_getnum) settingsGetNumber;
    decltype(&::new_fluid_synth) newSynth;
    decltype(&::delete_fluid_synth) deleteSynth;
    decltype(&::fluid_synth_sfload) synthLoadSoundFont;
    decltype(&::fluid_synth_write_float) synthWriteFloat;
    decltype(&::new_fluid_player) newPlayer;
    decltype(&::delete_fluid_player) deletePlayer;
    decltype(&::fluid_player_add_mem) playerAddMemory;
    decltype(&::fluid_player_play) playerPlay;
    decltype(&::fluid_player_stop) playerStop;
    decltype(&::fluid_player_join) playerJoin;
    decltype(&::fluid_player_get_status) playerStatus;
    decltype(&::new_fluid_audio_driver) newAudioDriver;
    decltype(&::delete_fluid_audio_driver) deleteAudioDriver;

    // Loaded once for the whole process and kept; null when the library or one of these
    // functions is missing, which leaves the tunes silent.
    static const FluidLibrary* get();
};

} // namespace corvella::platform::posix
