#pragma once

#include "platform/tune_player.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace corvella::platform::win32 {

// A MIDI output a tune is sent to; destroying it silences what still sounds and closes it.
class MidiPort {
public:
    virtual ~MidiPort() = default;
    // False when the output refused the message.
    virtual bool send(std::uint32_t message) = 0;
};

// Opens the output a tune plays on, on the thread that plays it; none when there is none.
using MidiPortOpener = std::function<std::unique_ptr<MidiPort>()>;

// The system's MIDI synthesizer through the MIDI mapper; none on a system without MIDI output.
std::unique_ptr<MidiPort> openSystemMidiPort();

// Plays each tune on a thread of its own, sending the tune file's messages at their times. A
// system without MIDI output plays nothing and says nothing, as a silent sound card would.
class MidiOutTunePlayer final : public TunePlayer {
public:
    explicit MidiOutTunePlayer(MidiPortOpener open = openSystemMidiPort);
    ~MidiOutTunePlayer() override = default; // the thread is stopped and joined
    MidiOutTunePlayer(const MidiOutTunePlayer&) = delete;
    MidiOutTunePlayer& operator=(const MidiOutTunePlayer&) = delete;

    void play(Tune tune) override;

private:
    MidiPortOpener open_;
    std::jthread playing_; // after open_: stopped and joined before the opener goes
};

} // namespace corvella::platform::win32
