#include "platform/midi_events.h"
#include "platform/win32/midi_out_tune_player.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

// The MIDI tune player with ports that record what reaches them, and with the system's own
// MIDI output where the system has one (a throwaway Wine prefix usually has none).

namespace corvella::platform::win32 {
namespace {

using namespace std::chrono_literals;

// Long enough for the cue to play out on a loaded machine; only a fault waits it out.
constexpr auto patience = 60s;

std::vector<std::uint32_t> tuneMessages(Tune tune)
{
    QFile file(QString::fromUtf8(tuneResourcePath(tune)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto timed = midiFileMessages(std::string_view(bytes.constData(), bytes.size()));
    std::vector<std::uint32_t> messages;
    for (const auto& message : timed.value_or(std::vector<TimedMidiMessage>()))
        messages.push_back(message.message);
    return messages;
}

// What the ports of one player saw: the messages each got, and the order they opened and closed.
class PortLog {
public:
    // Opens a port that records into this log, in front of `inner` when one is given.
    MidiPortOpener opener(MidiPortOpener inner = nullptr)
    {
        return [this, inner]() -> std::unique_ptr<MidiPort> {
            std::unique_ptr<MidiPort> port = inner ? inner() : nullptr;
            if (inner && !port)
                return nullptr;
            std::lock_guard lock(mutex_);
            const int index = static_cast<int>(sent_.size());
            sent_.emplace_back();
            events_.push_back("open " + std::to_string(index));
            changed_.notify_all();
            return std::make_unique<Port>(*this, index, std::move(port));
        };
    }

    // Waits until `done` holds for the log; false when it never does.
    template <typename Done> bool waitFor(Done done)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return done(*this); });
    }

    std::vector<std::string> events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::uint32_t> sent(int port)
    {
        std::lock_guard lock(mutex_);
        return sent_.at(port);
    }
    int refused()
    {
        std::lock_guard lock(mutex_);
        return refused_;
    }

    // For waitFor's conditions, which run under the lock.
    std::size_t sentCount(int port) const
    {
        return port < int(sent_.size()) ? sent_[port].size() : 0;
    }
    bool closed(int port) const
    {
        return std::find(events_.begin(), events_.end(), "close " + std::to_string(port)) !=
               events_.end();
    }

private:
    class Port final : public MidiPort {
    public:
        Port(PortLog& log, int index, std::unique_ptr<MidiPort> inner)
            : log_(log), index_(index), inner_(std::move(inner))
        {
        }
        ~Port() override
        {
            inner_.reset();
            std::lock_guard lock(log_.mutex_);
            log_.events_.push_back("close " + std::to_string(index_));
            log_.changed_.notify_all();
        }
        bool send(std::uint32_t message) override
        {
            const bool accepted = !inner_ || inner_->send(message);
            std::lock_guard lock(log_.mutex_);
            log_.sent_[index_].push_back(message);
            log_.refused_ += accepted ? 0 : 1;
            log_.changed_.notify_all();
            return accepted;
        }

    private:
        PortLog& log_;
        int index_;
        std::unique_ptr<MidiPort> inner_;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::uint32_t>> sent_;
    std::vector<std::string> events_;
    int refused_ = 0;
};

// The cue, short enough to hear out; the melody is cut short by the tests below.
TEST(MidiOutTunePlayer, PlaysEveryMessageOfTheTuneInOrderThenClosesThePort)
{
    const auto expected = tuneMessages(Tune::Cue);
    ASSERT_FALSE(expected.empty()) << "the tunes are built into the program";
    PortLog log;
    MidiOutTunePlayer player(log.opener());
    player.play(Tune::Cue);
    ASSERT_TRUE(log.waitFor([](const PortLog& seen) { return seen.closed(0); }));
    EXPECT_EQ(log.sent(0), expected);
    EXPECT_EQ(log.events(), (std::vector<std::string>{"open 0", "close 0"}));
}

TEST(MidiOutTunePlayer, ASecondStartStopsTheFirstTuneBeforeItReturns)
{
    PortLog log;
    MidiOutTunePlayer player(log.opener());
    player.play(Tune::Melody);
    ASSERT_TRUE(log.waitFor([](const PortLog& seen) { return seen.sentCount(0) > 0; }));
    player.play(Tune::Cue);
    // Returned: the first tune's thread has been joined, its port closed, its tune cut short.
    EXPECT_EQ(log.events().at(1), "close 0");
    EXPECT_LT(log.sent(0).size(), tuneMessages(Tune::Melody).size());

    ASSERT_TRUE(log.waitFor([](const PortLog& seen) { return seen.closed(1); }));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"open 0", "close 0", "open 1", "close 1"}));
    EXPECT_EQ(log.sent(1), tuneMessages(Tune::Cue));
}

TEST(MidiOutTunePlayer, EndingThePlayerStopsItsTune)
{
    PortLog log;
    {
        MidiOutTunePlayer player(log.opener());
        player.play(Tune::Melody);
        ASSERT_TRUE(log.waitFor([](const PortLog& seen) { return seen.sentCount(0) > 0; }));
    }
    EXPECT_EQ(log.events(), (std::vector<std::string>{"open 0", "close 0"}));
    EXPECT_LT(log.sent(0).size(), tuneMessages(Tune::Melody).size());
}

TEST(MidiOutTunePlayer, WithoutAPortATuneIsSilentAndTheNextStillStarts)
{
    // Counted on the playing threads, one after the other: each is joined before the next.
    int opened = 0;
    {
        MidiOutTunePlayer player([&opened]() -> std::unique_ptr<MidiPort> {
            ++opened;
            return nullptr;
        });
        player.play(Tune::Cue);
        player.play(Tune::Cue);
        player.play(Tune::Melody);
    }
    EXPECT_EQ(opened, 3);
}

// The system's own output, as the program uses it.
TEST(SystemMidiOutput, WithoutAnOutputDeviceTunesAreSilent)
{
    if (midiOutGetNumDevs() > 0)
        GTEST_SKIP() << "this system has a MIDI output: the next test plays on it";
    EXPECT_EQ(openSystemMidiPort(), nullptr);
    MidiOutTunePlayer player;
    player.play(Tune::Cue);
    player.play(Tune::Melody);
}

TEST(SystemMidiOutput, WithAnOutputDeviceATunePlaysAndASecondStopsIt)
{
    if (!openSystemMidiPort())
        GTEST_SKIP() << "no MIDI output on this system: the silent path is tested above";
    PortLog log;
    MidiOutTunePlayer player(log.opener(openSystemMidiPort));
    player.play(Tune::Melody);
    ASSERT_TRUE(log.waitFor([](const PortLog& seen) { return seen.sentCount(0) > 0; }));
    player.play(Tune::Cue);
    EXPECT_EQ(log.events().at(1), "close 0");
    ASSERT_TRUE(log.waitFor([](const PortLog& seen) { return seen.closed(1); }));
    EXPECT_EQ(log.sent(1), tuneMessages(Tune::Cue));
    EXPECT_EQ(log.refused(), 0) << "the device took every message";
}

} // namespace
} // namespace corvella::platform::win32
