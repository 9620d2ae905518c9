/*
 * Plays built-in tunes on a Windows MIDI output from a background thread. play stops the previous
 * thread, reads the tune from Qt resources and turns it into timed short messages. It then starts
 * a jthread that opens a port through the opener and sends each message at its offset from the
 * start. SystemMidiPort wraps a midiOut handle and silences and closes it when playback ends or is
 * stopped.
 */
#include "platform/win32/midi_out_tune_player.h"

#include "platform/midi_events.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

namespace corvella::platform::win32 {

namespace {

class SystemMidiPort final : public MidiPort {
public:
    explicit SystemMidiPort(HMIDIOUT port) : port_(port) {}
    ~SystemMidiPort() override
    {
        midiOutReset(port_); // silences every note still sounding
        midiOutClose(port_);
    }
    SystemMidiPort(const SystemMidiPort&) = delete;
    SystemMidiPort& operator=(const SystemMidiPort&) = delete;

    bool send(std::uint32_t message) override
    {
        return midiOutShortMsg(port_, message) == MMSYSERR_NOERROR;
    }

private:
    HMIDIOUT port_;
};

void playToEnd(std::stop_token stop, const MidiPortOpener& open,
               const std::vector<TimedMidiMessage>& messages)
{
    // The port is opened on the playing thread, so an opener that is slow or fails never holds up
    // play.
    const auto port = open();
    if (!port)
        return;
    // The mutex and condition variable exist only to wait with a stop token; nothing else signals
    // them.
    std::mutex mutex;
    std::condition_variable_any wake;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& message : messages) {
        std::unique_lock lock(mutex);
        // Every due time is measured from one start point, so delays in sending do not add up
        // across messages.
        const auto due = start + std::chrono::microseconds(message.microseconds);
        // Woken early only by a stop request.
        wake.wait_until(lock, stop, due, [] { return false; });
        // Returning destroys the port, which resets the output and silences any held notes.
        if (stop.stop_requested())
            return;
        port->send(message.message);
    }
}

} // namespace

std::unique_ptr<MidiPort> openSystemMidiPort()
{
    HMIDIOUT port = nullptr;
    // MIDI_MAPPER picks the system's default output; no callback is needed because only short
    // messages are sent.
    if (midiOutOpen(&port, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR || !port)
        return nullptr;
    return std::make_unique<SystemMidiPort>(port);
}

MidiOutTunePlayer::MidiOutTunePlayer(MidiPortOpener open) : open_(std::move(open)) {}

void MidiOutTunePlayer::play(Tune tune)
{
    playing_ = {}; // stops and joins the tune before

    QFile file(QString::fromUtf8(tuneResourcePath(tune)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    auto messages = midiFileMessages(std::string_view(bytes.constData(), bytes.size()));
    // A tune that cannot be read or parsed, or that has no messages, leaves nothing playing.
    if (messages && !messages->empty())
        playing_ = std::jthread(playToEnd, open_, std::move(*messages));
}

} // namespace corvella::platform::win32
