#include "platform/posix/fluid_tune_player.h"

#include "platform/posix/fluid_rig.h"

#include <QFile>

#include <stop_token>
#include <string>
#include <utility>

namespace corvella::platform::posix {
namespace {

void playToEnd(std::stop_token stop, const std::string& midi)
{
    auto rig = FluidRig::create(midi, FluidRig::Pace::RealTime);
    if (!rig || !rig->connectSoundDevice())
        return;
    rig->start();
    // The player keeps going until its last note has died away, so joining it clips nothing.
    std::stop_callback interrupt(std::move(stop), [&rig] { rig->stop(); });
    rig->join();
}

} // namespace

void FluidTunePlayer::play(Tune tune)
{
    playing_ = {}; // stops and joins the tune before

    QFile file(QString::fromUtf8(tuneResourcePath(tune)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    playing_ = std::jthread(playToEnd, bytes.toStdString());
}

} // namespace corvella::platform::posix
