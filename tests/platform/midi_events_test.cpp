/*
 * Checks midiFileMessages, which reads a standard MIDI file into messages stamped with
 * microseconds from the start. bigEndian and midiFile build test files by hand. The results cover
 * running status, tempo changes and the merging of several tracks, and show that broken files are
 * rejected whole.
 */
#include "platform/midi_events.h"

#include <gtest/gtest.h>
#include <string>

namespace corvella::platform {
namespace {

// Writes the low bytes of value, most significant first: bigEndian(96, 2) gives 0x00 0x60.
std::string bigEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int index = bytes - 1; index >= 0; --index)
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
    return out;
}

std::string midiFile(int format, int division, const std::vector<std::string>& tracks)
{
    // A 14-byte header holding length 6, the format, the track count and ticks per quarter. Each
    // track follows as MTrk, a 4-byte length and its bytes.
    std::string file = "MThd" + bigEndian(6, 4) + bigEndian(format, 2) +
                       bigEndian(static_cast<std::uint32_t>(tracks.size()), 2) +
                       bigEndian(division, 2);
    for (const auto& track : tracks)
        file += "MTrk" + bigEndian(static_cast<std::uint32_t>(track.size()), 4) + track;
    return file;
}

const std::string endOfTrack("\x00\xFF\x2F\x00", 4);

std::uint32_t message(std::uint8_t status, std::uint8_t first, std::uint8_t second = 0)
{
    // Packs the status into the low byte and the data bytes above it: message(0xC0, 0x05) is
    // 0x05C0, with 0 for the byte a one-data-byte message lacks.
    return status | (first << 8) | (second << 16);
}

TEST(MidiEvents, RunningStatusAndTempoChangesGiveTheTimes)
{
    // 96 ticks a quarter; 120 bpm until the tempo halves at tick 192.
    const std::string track = std::string("\x00\x90\x3C\x64", 4) + // note on at 0
                              std::string("\x60\x3C\x00", 3) +     // running status, 96 ticks
                              std::string("\x60\xFF\x51\x03\x0F\x42\x40", 7) + // 60 bpm
                              std::string("\x00\xC0\x05", 3) +         // program change: one byte
                              std::string("\x81\x40\x80\x3C\x40", 5) + // 192 ticks later
                              endOfTrack;
    // Worked times: 96 ticks at 120 bpm take 500000 µs, putting the second note at 500000 and the
    // tempo change at tick 192 at 1000000. At 60 bpm, the 192 ticks after the program change take
    // 2 seconds, giving 3000000.
    const auto messages = midiFileMessages(midiFile(0, 96, {track}));
    ASSERT_TRUE(messages);
    EXPECT_EQ(*messages, (std::vector<TimedMidiMessage>{
                             {0, message(0x90, 0x3C, 0x64)},
                             {500000, message(0x90, 0x3C, 0x00)},
                             {1000000, message(0xC0, 0x05)},
                             {3000000, message(0x80, 0x3C, 0x40)},
                         }));
}

TEST(MidiEvents, TracksAreMergedAndTheTempoTrackRulesThemAll)
{
    // The tempo set in the first track governs the notes of the others: 480 ticks take 500000 µs.
    // The second track's note at tick 240 therefore lands at 250000, merged between the first
    // track's two messages.
    const std::string tempo = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + endOfTrack;
    const std::string first = std::string("\x00\x90\x40\x50", 4) +                  // at 0
                              std::string("\x83\x60\x80\x40\x00", 5) + endOfTrack;  // 480
    const std::string second = std::string("\x81\x70\x91\x43\x50", 5) + endOfTrack; // 240
    const auto messages = midiFileMessages(midiFile(1, 480, {tempo, first, second}));
    ASSERT_TRUE(messages);
    EXPECT_EQ(*messages, (std::vector<TimedMidiMessage>{
                             {0, message(0x90, 0x40, 0x50)},
                             {250000, message(0x91, 0x43, 0x50)},
                             {500000, message(0x80, 0x40, 0x00)},
                         }));
}

TEST(MidiEvents, WhatIsNoWholeMidiFileGivesNothing)
{
    const std::string note("\x00\x90\x3C\x64", 4);
    // In the cut-short track, 22 is the 14-byte file header plus the 8-byte track header, so the
    // file keeps 3 of the note's 4 bytes while the track claims 4. The last case's delta time runs
    // past the four bytes a MIDI delta time may take.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"no header",
         "MThx" + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(0, 2) + bigEndian(96, 2)},
        {"header cut short", std::string("MThd\0\0\0\x06\0", 9)},
        {"format 2", midiFile(2, 96, {note + endOfTrack})},
        {"no division", midiFile(0, 0, {note + endOfTrack})},
        {"track shorter than it says", midiFile(0, 96, {note}).substr(0, 22 + 3)},
        {"data before any status", midiFile(0, 96, {std::string("\x00\x3C\x64", 3)})},
        {"message cut short", midiFile(0, 96, {std::string("\x00\x90\x3C", 3)})},
        {"delta time without end", midiFile(0, 96, {std::string("\x80\x80\x80\x80\x01", 5)})},
    };
    // Each broken file gives no result at all, never a partial list.
    for (const auto& c : cases)
        EXPECT_FALSE(midiFileMessages(c.file)) << c.what;
}

} // namespace
} // namespace corvella::platform
