#pragma once

#include "platform/record_writer.h"
#include "platform/tune_player.h"

namespace corvella::platform {

// Records which tune was asked for; nothing is played.
class RecordingTunePlayer final : public TunePlayer {
public:
    explicit RecordingTunePlayer(RecordWriter& writer) : writer_(writer) {}
    void play(Tune tune) override;

private:
    RecordWriter& writer_;
};

} // namespace corvella::platform
