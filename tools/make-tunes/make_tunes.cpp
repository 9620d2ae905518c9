// Writes the two tunes the task window plays: a short cue (format 1, several tracks) and a
// melody of about a minute (format 0, one track). The tunes are composed here, note by note;
// the .mid files in resources/tunes are this program's output and are committed as such.
//
// Build and run by hand when a tune changes:
//   c++ -std=c++20 -O2 -o make_tunes tools/make-tunes/make_tunes.cpp
//   ./make_tunes resources/tunes

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int ticksPerQuarter = 480;

struct Event {
    int tick;
    int order; // note-offs before note-ons at the same tick, so repeated notes restart
    Bytes data;
};

struct Note {
    int pitch; // 0 is a rest
    double quarters;
};

void putBigEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putVariableLength(Bytes& out, std::uint32_t value)
{
    Bytes groups{static_cast<std::uint8_t>(value & 0x7f)};
    while ((value >>= 7) != 0)
        groups.push_back(static_cast<std::uint8_t>((value & 0x7f) | 0x80));
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

class Track {
public:
    void meta(int tick, std::uint8_t type, const Bytes& body)
    {
        Bytes data{0xff, type};
        putVariableLength(data, static_cast<std::uint32_t>(body.size()));
        data.insert(data.end(), body.begin(), body.end());
        events_.push_back({tick, 0, data});
    }
    void name(const std::string& text) { meta(0, 0x03, Bytes(text.begin(), text.end())); }
    void tempo(int tick, int bpm)
    {
        Bytes body;
        putBigEndian(body, 60'000'000 / bpm, 3);
        meta(tick, 0x51, body);
    }
    void program(int tick, int channel, int instrument)
    {
        events_.push_back(
            {tick,
             1,
             {static_cast<std::uint8_t>(0xc0 | channel), static_cast<std::uint8_t>(instrument)}});
    }
    void note(int tick, int length, int channel, int pitch, int velocity)
    {
        const auto ch = static_cast<std::uint8_t>(channel);
        const auto key = static_cast<std::uint8_t>(pitch);
        events_.push_back(
            {tick,
             2,
             {static_cast<std::uint8_t>(0x90 | ch), key, static_cast<std::uint8_t>(velocity)}});
        events_.push_back({tick + length, 0, {static_cast<std::uint8_t>(0x80 | ch), key, 0}});
    }
    // Plays a line of notes from a tick on; returns the tick after its last note.
    int line(int tick, int channel, int velocity, const std::vector<Note>& notes)
    {
        for (const auto& n : notes) {
            const int length = static_cast<int>(n.quarters * ticksPerQuarter);
            if (n.pitch != 0)
                note(tick, length * 15 / 16, channel, n.pitch, velocity);
            tick += length;
        }
        return tick;
    }

    Bytes chunk() const
    {
        auto sorted = events_;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        Bytes body;
        int last = 0;
        for (const auto& e : sorted) {
            putVariableLength(body, static_cast<std::uint32_t>(e.tick - last));
            body.insert(body.end(), e.data.begin(), e.data.end());
            last = e.tick;
        }
        body.insert(body.end(), {0x00, 0xff, 0x2f, 0x00}); // end of track
        Bytes out{'M', 'T', 'r', 'k'};
        putBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    std::vector<Event> events_;
};

Bytes midiFile(int format, const std::vector<Track>& tracks)
{
    Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    putBigEndian(out, static_cast<std::uint32_t>(format), 2);
    putBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    putBigEndian(out, ticksPerQuarter, 2);
    for (const auto& t : tracks) {
        const auto chunk = t.chunk();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// A rising chime over a soft chord: conductor track, chime track, chord track. Instruments
// that fade quickly keep it short, as the player goes on until the last note has died away.
Bytes cue()
{
    Track conductor;
    conductor.name("Cue");
    conductor.tempo(0, 120);
    conductor.meta(0, 0x58, {4, 2, 24, 8}); // 4/4

    Track chime;
    chime.name("Chime");
    chime.program(0, 0, 12); // marimba
    chime.line(0, 0, 100, {{72, 0.5}, {76, 0.5}, {79, 0.5}, {84, 1.5}});

    Track chord;
    chord.name("Chord");
    chord.program(0, 1, 0); // piano
    for (int pitch : {60, 64, 67})
        chord.note(0, 2 * ticksPerQuarter, 1, pitch, 60);

    return midiFile(1, {conductor, chime, chord});
}

// Chord roots of one four-bar phrase, one chord a bar.
struct Phrase {
    std::vector<Note> tune;
    std::vector<int> roots;
};

void accompany(Track& track, int tick, int channel, const std::vector<int>& roots)
{
    const int q = ticksPerQuarter;
    for (int root : roots) {
        // Each chord is major but for A (57) and E (52), which stay in C major as minor chords.
        const int third = (root % 12 == 9 || root % 12 == 4) ? 3 : 4;
        track.note(tick, 2 * q - 20, channel, root - 12, 70);
        const int broken[] = {root, root + third, root + 7, root + third};
        for (int beat = 0; beat < 4; ++beat)
            track.note(tick + beat * q, q - 20, channel, broken[beat], 50);
        tick += 4 * q;
    }
}

// Four phrases in the shape A A' B A'', played twice: first on the flute, then on the
// vibraphone with the melody's opening ornamented, and a held final chord.
Bytes melody()
{
    const Phrase a{{{64, 1},
                    {67, 1},
                    {69, 1},
                    {67, 1},
                    {64, 1},
                    {62, 1},
                    {60, 2},
                    {62, 1},
                    {64, 1},
                    {67, 1},
                    {64, 1},
                    {62, 3},
                    {0, 1}},
                   {60, 60, 55, 55}};
    const Phrase a2{{{64, 1},
                     {67, 1},
                     {69, 1},
                     {67, 1},
                     {64, 1},
                     {62, 1},
                     {60, 2},
                     {62, 1},
                     {64, 1},
                     {65, 1},
                     {62, 1},
                     {60, 3},
                     {0, 1}},
                    {60, 60, 55, 60}};
    const Phrase b{{{69, 1},
                    {72, 1},
                    {71, 1},
                    {69, 1},
                    {67, 2},
                    {64, 2},
                    {65, 1},
                    {67, 1},
                    {69, 1},
                    {65, 1},
                    {67, 3},
                    {0, 1}},
                   {53, 60, 53, 55}};
    const Phrase a3{{{64, 0.5},
                     {65, 0.5},
                     {67, 1},
                     {69, 1},
                     {67, 1},
                     {64, 0.5},
                     {62, 0.5},
                     {60, 0.5},
                     {62, 0.5},
                     {60, 2},
                     {62, 1},
                     {64, 1},
                     {65, 1},
                     {62, 1},
                     {60, 3},
                     {0, 1}},
                    {60, 60, 55, 60}};

    Track track;
    track.name("Melody");
    track.tempo(0, 126);
    track.meta(0, 0x58, {4, 2, 24, 8});
    track.program(0, 1, 0); // piano accompaniment
    int tick = 0;
    for (int round = 0; round < 2; ++round) {
        track.program(tick, 0, round == 0 ? 73 : 11); // flute, then vibraphone
        for (const Phrase* p : {&a, &a2, &b, round == 0 ? &a2 : &a3}) {
            accompany(track, tick, 1, p->roots);
            tick = track.line(tick, 0, 96, p->tune);
        }
    }
    for (int pitch : {48, 60, 64, 67, 72})
        track.note(tick, 4 * ticksPerQuarter, pitch >= 72 ? 0 : 1, pitch, 70);
    return midiFile(0, {track});
}

bool write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_tunes <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    if (!write(folder + "/cue.mid", cue()) || !write(folder + "/melody.mid", melody())) {
        std::cerr << "make_tunes: cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
