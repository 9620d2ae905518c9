/*
 * Checks the two built-in tunes. tuneBytes must give Standard MIDI Files of the expected format;
 * they must render audibly for a plausible length when a synthesizer and sound font are installed;
 * and the messages sent to a MIDI port must end every note they start. It also checks that the
 * recording platform logs each tune played, in order. readHeader is a small structural check of
 * the file's chunks, not a MIDI parser.
 */
#include "common/settings.h"
#include "platform/midi_events.h"
#include "platform/platform_services.h"
#include "platform/tune_player.h"
#include "platform/tune_render.h"
#include "support/temp_folder.h"
#include "tasks/tunes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace corvella::tasks {
namespace {

using platform::Tune;

// A format of -1 marks a file that readHeader rejected.
struct MidiHeader {
    int format = -1;
    int tracks = 0;
    int division = 0;
    int trackChunks = 0; // MTrk chunks that fit exactly into the file
};

// Reads count bytes starting at at as an unsigned big-endian number. The cast to uint8_t keeps
// bytes above 0x7F from sign-extending through char. The caller keeps at + count within the
// string.
int bigEndian(const std::string& bytes, std::size_t at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Reads the header chunk and walks the chunks after it; a file whose chunks do not add up to
// its size comes back with format -1.
MidiHeader readHeader(const std::string& bytes)
{
    MidiHeader header;
    // The header must start with "MThd" and a body length of exactly 6, so the first track chunk
    // begins at 8 + 6 = 14.
    if (bytes.size() < 14 || bytes.compare(0, 8, std::string("MThd\0\0\0\x06", 8)) != 0)
        return header;
    std::size_t at = 14;
    int chunks = 0;
    // Each chunk is an 8-byte tag and length plus its body; a track of length 20 at 14 moves the
    // walk on to 42. The walk stops at the first chunk that is not MTrk.
    while (at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0) {
        at += 8 + static_cast<std::size_t>(bigEndian(bytes, at + 4, 4));
        ++chunks;
    }
    // Leftover bytes, or a length that runs past the end, reject the whole file.
    if (at != bytes.size())
        return header;
    header.format = bigEndian(bytes, 8, 2);
    header.tracks = bigEndian(bytes, 10, 2);
    header.division = bigEndian(bytes, 12, 2);
    header.trackChunks = chunks;
    return header;
}

TEST(Tunes, AreStandardMidiFilesOfTheirKind)
{
    const MidiHeader cue = readHeader(tuneBytes(Tune::Cue));
    EXPECT_EQ(cue.format, 1);
    EXPECT_GT(cue.tracks, 1);
    EXPECT_EQ(cue.trackChunks, cue.tracks);
    // 480 ticks per quarter note.
    EXPECT_EQ(cue.division, 480);

    const MidiHeader melody = readHeader(tuneBytes(Tune::Melody));
    EXPECT_EQ(melody.format, 0);
    EXPECT_EQ(melody.tracks, 1);
    EXPECT_EQ(melody.trackChunks, 1);
}

TEST(Tunes, RenderAudiblyForTheirLength)
{
    struct Case {
        Tune tune;
        double shortestSeconds;
        double longestSeconds;
    };
    // Audible length bounds in seconds: 1 to 3 for the cue, 50 to 70 for the melody.
    for (const Case& c : {Case{Tune::Cue, 1, 3}, Case{Tune::Melody, 50, 70}}) {
        const auto rendered = platform::renderTuneOffline(tuneBytes(c.tune));
        if (!rendered)
            GTEST_SKIP() << "FluidSynth or a General MIDI sound font is not installed";
        SCOPED_TRACE(c.tune == Tune::Cue ? "cue" : "melody");
        const double seconds = double(rendered->audibleFrames) / rendered->sampleRate;
        EXPECT_GE(seconds, c.shortestSeconds);
        EXPECT_LE(seconds, c.longestSeconds);
        // The RMS bound catches a render that has the right length but is silent.
        EXPECT_GT(rendered->rms, 1e-3);
    }
}

// What a MIDI port is sent: every note that starts also ends, within the tune's length.
TEST(Tunes, SynthesizerMessagesSpanTheTuneAndEndEveryNote)
{
    struct Case {
        Tune tune;
        double shortestSeconds;
        double longestSeconds;
    };
    for (const Case& c : {Case{Tune::Cue, 1, 3}, Case{Tune::Melody, 50, 70}}) {
        SCOPED_TRACE(c.tune == Tune::Cue ? "cue" : "melody");
        const auto messages = platform::midiFileMessages(tuneBytes(c.tune));
        ASSERT_TRUE(messages);
        ASSERT_FALSE(messages->empty());
        std::map<std::uint32_t, int> sounding; // channel and key
        for (const auto& message : *messages) {
            // A message packs status in the low byte, key in the second byte and velocity in the
            // third. The mask keeps the channel nibble and the key together as one note.
            const auto kind = message.message & 0xF0;
            const auto note = message.message & 0xFF0F;
            // A note-on with velocity zero counts as a note-off, so it lowers the count like 0x80
            // does.
            const bool on = kind == 0x90 && (message.message >> 16) != 0;
            if (on)
                ++sounding[note];
            else if (kind == 0x80 || kind == 0x90)
                --sounding[note];
        }
        for (const auto& [note, count] : sounding)
            EXPECT_EQ(count, 0) << "note " << note;
        // The last message's time may fall up to a second short of the audible lower bound.
        const double seconds = messages->back().microseconds / 1e6;
        EXPECT_GE(seconds, c.shortestSeconds - 1);
        EXPECT_LE(seconds, c.longestSeconds);
    }
}

TEST(Tunes, GarbageRendersAsSilenceWithoutHanging)
{
    // Input that starts like a header but is not a tune still renders, and comes back nearly
    // silent.
    const auto rendered = platform::renderTuneOffline("MThd this is not a tune");
    if (!rendered)
        GTEST_SKIP() << "FluidSynth or a General MIDI sound font is not installed";
    EXPECT_LT(rendered->rms, 1e-4);
}

TEST(Tunes, RecordingPlatformWritesTheTuneAskedFor)
{
    corvella::testing::TempFolder folder;
    common::Settings settings;
    settings.platform = "recording";
    settings.recordFile = folder.file("record.txt");
    platform::PlatformServices platform(settings);

    platform.services().tunes->play(Tune::Cue);
    platform.services().tunes->play(Tune::Melody);

    // One tab-separated line per play, in the order played.
    EXPECT_EQ(corvella::testing::readFile(settings.recordFile), "tune\tcue\ntune\tmelody\n");
}

} // namespace
} // namespace corvella::tasks
