/*
 * Records each tune request as cue or, for any other tune, melody.
 */
#include "platform/recording_tune_player.h"

namespace corvella::platform {

void RecordingTunePlayer::play(Tune tune)
{
    writer_.append({"tune", tune == Tune::Cue ? "cue" : "melody"});
}

} // namespace corvella::platform
