#include "platform/posix/fluid_library.h"

#include <dlfcn.h>
#include <memory>
#include <optional>

namespace corvella::platform::posix {
namespace {

struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// RTLD_NODELETE: the library's sound threads and exit handlers may outlive any owner of ours,
// so closing the handle at exit must not unmap the code they run.
LibraryHandle openLibrary()
{
    // The sonames of the FluidSynth 2 series, newest first; their functions used here agree.
    for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so.2"})
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            return LibraryHandle(handle);
    return nullptr;
}

template <typename Function> bool resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

struct LoadedLibrary {
    LibraryHandle handle;
    FluidLibrary functions{};
};

std::optional<LoadedLibrary> load()
{
    LoadedLibrary loaded{openLibrary()};
    void* h = loaded.handle.get();
    if (!h)
        return std::nullopt;
    FluidLibrary& f = loaded.functions;
    const bool complete = resolve(h, "new_fluid_settings", f.newSettings) &&
                          resolve(h, "delete_fluid_settings", f.deleteSettings) &&
                          resolve(h, "fluid_settings_setstr", f.settingsSetText) &&
                          resolve(h, "fluid_settings_getnum", f.settingsGetNumber) &&
                          resolve(h, "new_fluid_synth", f.newSynth) &&
                          resolve(h, "delete_fluid_synth", f.deleteSynth) &&
                          resolve(h, "fluid_synth_sfload", f.synthLoadSoundFont) &&
                          resolve(h, "fluid_synth_write_float", f.synthWriteFloat) &&
                          resolve(h, "new_fluid_player", f.newPlayer) &&
                          resolve(h, "delete_fluid_player", f.deletePlayer) &&
                          resolve(h, "fluid_player_add_mem", f.playerAddMemory) &&
                          resolve(h, "fluid_player_play", f.playerPlay) &&
                          resolve(h, "fluid_player_stop", f.playerStop) &&
                          resolve(h, "fluid_player_join", f.playerJoin) &&
                          resolve(h, "fluid_player_get_status", f.playerStatus) &&
                          resolve(h, "new_fluid_audio_driver", f.newAudioDriver) &&
                          resolve(h, "delete_fluid_audio_driver", f.deleteAudioDriver);
    if (!complete)
        return std::nullopt;
    return loaded;
}

} // namespace

const FluidLibrary* FluidLibrary::get()
{
    // Tunes start from worker threads; a local static is made exactly once among them.
    static const std::optional<LoadedLibrary> library = load();
    return library ? &library->functions : nullptr;
}

} // namespace corvella::platform::posix
