#include "platform/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace corvella::platform {

namespace {
constexpr const char* desktopPictures = "图片 (*.png *.svg *.xpm *.desktop)";
// Linux programs carry no ending, so no pattern of the filter names them.
constexpr const char* everyFile = "所有文件 (*)";

QString startFolder(const std::string& initialFolder)
{
    // A file named as the folder starts the dialog beside that file.
    const QFileInfo place(QString::fromStdString(initialFolder));
    return place.isDir() ? place.filePath() : place.path();
}
} // namespace

std::string dialogFilter(const std::string& filter)
{
    const auto bar = filter.find('|');
    if (bar == std::string::npos)
        return filter;
    std::string patterns = filter.substr(bar + 1);
    for (char& c : patterns)
        if (c == ';')
            c = ' ';
    return filter.substr(0, bar) + " (" + patterns + ")";
}

std::optional<std::string> DialogFileChooser::chooseFile(const FileRequest& request)
{
    QString filters;
    if (!request.filter.empty())
        filters = QString::fromStdString(dialogFilter(request.filter)) + ";;" + desktopPictures +
                  ";;" + everyFile;
    const QString chosen = QFileDialog::getOpenFileName(
        nullptr, {}, request.initialFolder.empty() ? QString() : startFolder(request.initialFolder),
        filters);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

} // namespace corvella::platform
