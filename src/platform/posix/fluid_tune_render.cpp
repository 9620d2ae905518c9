/*
 * Renders a MIDI tune offline through a sample-paced FluidRig. It pulls 1024-frame stereo blocks
 * until playback stops or a ten-minute cap is reached. It reports the sample rate, the frames
 * rendered, the end of the last audible block and the RMS level over both channels.
 */
#include "platform/posix/fluid_rig.h"
#include "platform/tune_render.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvella::platform {

std::optional<RenderedTune> renderTuneOffline(std::string_view midi)
{
    auto rig = posix::FluidRig::create(midi, posix::FluidRig::Pace::Samples);
    if (!rig)
        return std::nullopt;
    RenderedTune rendered;
    rendered.sampleRate = rig->sampleRate();
    // A broken file must not render for ever: ten minutes is far beyond any tune of ours.
    const std::size_t limit = static_cast<std::size_t>(rendered.sampleRate) * 600;
    constexpr int block = 1024;
    std::array<float, block> left{};
    std::array<float, block> right{};
    double squares = 0;
    rig->start();
    while (rig->playing() && rendered.frames < limit) {
        rig->write(block, left.data(), right.data());
        float peak = 0;
        for (int i = 0; i < block; ++i) {
            squares += double(left[i]) * left[i] + double(right[i]) * right[i];
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
        }
        rendered.frames += block;
        // Counted in whole blocks: the value is the frame count at the end of the last block whose
        // peak passed 1e-3, so trailing silence is excluded.
        if (peak > 1e-3f)
            rendered.audibleFrames = rendered.frames;
    }
    if (rendered.frames > 0)
        rendered.rms = std::sqrt(squares / (2.0 * double(rendered.frames)));
    return rendered;
}

} // namespace corvella::platform
