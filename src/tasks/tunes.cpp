/*
 * Reads a tune's MIDI bytes through QFile from platform::tuneResourcePath; a file that will not
 * open gives an empty string.
 */
#include "tasks/tunes.h"

#include <QFile>

namespace corvella::tasks {

std::string tuneBytes(platform::Tune tune)
{
    QFile file(QString::fromUtf8(platform::tuneResourcePath(tune)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace corvella::tasks
