/*
 * Parses a standard MIDI file into timed channel messages in two passes. Reader walks the bytes
 * with bounds checks, and each of its reads gives nothing once the bytes run out. readTrack turns
 * one MTrk chunk into TickEvents at absolute ticks. midiFileMessages checks the header, gathers
 * the events of every track into one vector and sorts them by tick. It then walks them once,
 * adding up elapsed microseconds under the tempo in force. A malformed header, chunk or event
 * makes the whole file give nothing rather than a part of it.
 */
#include "platform/midi_events.h"

#include <algorithm>
#include <cmath>

namespace corvella::platform {

namespace {
// Used until the first tempo event; with 480 ticks a quarter note it makes one tick about 1042
// microseconds.
constexpr std::uint32_t defaultMicrosecondsPerQuarter = 500000; // 120 beats a minute

// A message or a tempo change at its tick, before tempo turns ticks into time.
struct TickEvent {
    std::uint64_t tick = 0;
    bool tempo = false;
    std::uint32_t value = 0; // the packed message, or microseconds a quarter note
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ >= bytes_.size(); }
    // position_ never passes the end of bytes_, so this subtraction cannot wrap.
    bool has(std::size_t count) const { return bytes_.size() - position_ >= count; }

    std::optional<std::uint8_t> byte()
    {
        if (atEnd())
            return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[position_++]);
    }

    // Reads count bytes, most significant first: 0x00 0x07 0xA1 0x20 gives 500000. It gives
    // nothing if the bytes run out partway.
    std::optional<std::uint32_t> bigEndian(int count)
    {
        std::uint32_t value = 0;
        for (int index = 0; index < count; ++index) {
            const auto next = byte();
            if (!next)
                return std::nullopt;
            value = (value << 8) | *next;
        }
        return value;
    }

    // Seven bits a byte, the high bit set on all but the last; at most four bytes.
    std::optional<std::uint32_t> variableLength()
    {
        std::uint32_t value = 0;
        for (int index = 0; index < 4; ++index) {
            const auto next = byte();
            if (!next)
                return std::nullopt;
            // Example: 0x81 0x00 gives (1 << 7) | 0 = 128.
            value = (value << 7) | (*next & 0x7F);
            if (!(*next & 0x80))
                return value;
        }
        // Four bytes that all have the high bit set give nothing, so a value never needs more than
        // 28 bits.
        return std::nullopt;
    }

    std::optional<std::string_view> take(std::size_t count)
    {
        if (!has(count))
            return std::nullopt;
        const auto taken = bytes_.substr(position_, count);
        position_ += count;
        return taken;
    }

    // Only called after atEnd() has been checked, so position_ is inside the bytes.
    std::uint8_t peek() const { return static_cast<std::uint8_t>(bytes_[position_]); }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
// message carries two.
int dataBytes(std::uint8_t status)
{
    const auto kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool readTrack(std::string_view track, std::vector<TickEvent>& events)
{
    Reader reader(track);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!reader.atEnd()) {
        const auto delta = reader.variableLength();
        // A delta with no event after it means the track was cut off.
        if (!delta || reader.atEnd())
            return false;
        tick += *delta;
        // A byte with the high bit clear is data. It repeats the last channel status and stays
        // unread, so the loop below takes it as the first data byte.
        std::uint8_t status = reader.peek();
        if (status & 0x80)
            reader.byte();
        else if (running)
            status = running; // running status: the first data byte is already there
        else
            return false;

        if (status == 0xFF) {
            const auto type = reader.byte();
            const auto length = reader.variableLength();
            const auto data = length ? reader.take(*length) : std::nullopt;
            if (!type || !data)
                return false;
            // End of track: anything after it in the chunk is ignored.
            if (*type == 0x2F)
                return true;
            // Set tempo. Other meta types, and a tempo whose length is not 3, are skipped.
            if (*type == 0x51 && data->size() == 3)
                events.push_back({tick, true, Reader(*data).bigEndian(3).value_or(0)});
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = reader.variableLength();
            if (!length || !reader.take(*length))
                return false;
            continue;
        }
        // The remaining system statuses 0xF1 to 0xFE fail the whole file.
        if (status >= 0xF0)
            return false;
        // Only channel statuses become the running status.
        running = status;
        std::uint32_t message = status;
        for (int index = 0; index < dataBytes(status); ++index) {
            const auto data = reader.byte();
            if (!data || (*data & 0x80))
                return false;
            // Packed with the status in the low byte: 0x90 0x3C 0x64 becomes 0x643C90.
            message |= static_cast<std::uint32_t>(*data) << (8 * (index + 1));
        }
        events.push_back({tick, false, message});
    }
    return true; // a track without its end mark still holds what it played
}
} // namespace

std::optional<std::vector<TimedMidiMessage>> midiFileMessages(std::string_view file)
{
    Reader reader(file);
    const auto header = reader.take(4);
    const auto headerLength = reader.bigEndian(4);
    // A header longer than 6 bytes is allowed; the extra bytes are skipped below.
    if (!header || *header != "MThd" || !headerLength || *headerLength < 6)
        return std::nullopt;
    const auto format = reader.bigEndian(2);
    const auto trackCount = reader.bigEndian(2);
    const auto division = reader.bigEndian(2);
    if (!format || *format > 1 || !trackCount || !division || *division == 0 ||
        !reader.take(*headerLength - 6))
        return std::nullopt;

    std::vector<TickEvent> events;
    for (std::uint32_t index = 0; index < *trackCount; ++index) {
        const auto chunk = reader.take(4);
        const auto length = reader.bigEndian(4);
        const auto body = length ? reader.take(*length) : std::nullopt;
        if (!chunk || !body)
            return std::nullopt;
        // A chunk of another type is stepped over, but it still counts toward trackCount.
        if (*chunk == "MTrk" && !readTrack(*body, events))
            return std::nullopt;
    }
    // Tracks are merged by tick; within a tick each keeps its own order, tempo first.
    std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.tempo > b.tempo;
    });

    // SMPTE timing (high bit set) counts frames a second and ticks a frame; tempo is moot there.
    const bool smpte = (*division & 0x8000) != 0;
    // The high byte holds frames a second, stored negative in two's complement; the low byte holds
    // ticks a frame. So 0xE728 gives (256 - 0xE7) * 0x28 = 25 * 40 = 1000 ticks a second.
    const double smpteTicksPerSecond =
        smpte ? static_cast<double>(256 - (*division >> 8)) * (*division & 0xFF) : 0;
    if (smpte && smpteTicksPerSecond <= 0)
        return std::nullopt;
    double microseconds = 0;
    std::uint64_t lastTick = 0;
    std::uint32_t tempo = defaultMicrosecondsPerQuarter;
    std::vector<TimedMidiMessage> messages;
    for (const auto& event : events) {
        // Each gap is timed under the tempo that held during it, before a tempo event at this tick
        // takes effect. With division 480 and the default tempo, 960 ticks add 960 * 500000 / 480
        // = 1000000 microseconds.
        const auto ticks = static_cast<double>(event.tick - lastTick);
        microseconds += smpte ? ticks * 1e6 / smpteTicksPerSecond
                              : ticks * tempo / static_cast<double>(*division);
        lastTick = event.tick;
        if (event.tempo) {
            // A tempo of zero is ignored and the old tempo is kept.
            if (event.value > 0)
                tempo = event.value;
            continue;
        }
        // Rounded only here, so rounding errors do not add up from one event to the next.
        messages.push_back({std::llround(microseconds), event.value});
    }
    return messages;
}

} // namespace corvella::platform
