#pragma once

#include "platform/tune_player.h"

#include <thread>

namespace corvella::platform::win32 {

// Plays each tune on a thread of its own through the system's MIDI synthesizer (the MIDI
// mapper), sending the tune file's messages at their times.
class MidiOutTunePlayer final : public TunePlayer {
public:
    MidiOutTunePlayer() = default;
    ~MidiOutTunePlayer() override = default; // the thread is stopped and joined
    MidiOutTunePlayer(const MidiOutTunePlayer&) = delete;
    MidiOutTunePlayer& operator=(const MidiOutTunePlayer&) = delete;

    void play(Tune tune) override;

private:
    std::jthread playing_;
};

} // namespace corvella::platform::win32
