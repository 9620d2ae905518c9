#pragma once

#include "platform/tune_player.h"

#include <thread>

namespace corvella::platform::posix {

// Plays each tune on a thread of its own through FluidSynth and the default sound device.
class FluidTunePlayer final : public TunePlayer {
public:
    FluidTunePlayer() = default;
    ~FluidTunePlayer() override = default; // the thread is stopped and joined
    FluidTunePlayer(const FluidTunePlayer&) = delete;
    FluidTunePlayer& operator=(const FluidTunePlayer&) = delete;

    void play(Tune tune) override;

private:
    std::jthread playing_;
};

} // namespace corvella::platform::posix
