#pragma once

#include <QPointer>
#include <QWidget>

namespace corvella::mainwindow {

// Opens the window `slot` holds at most one of: one open already is only brought forward,
// restored when minimised; otherwise `make` builds it and it opens over the middle of `owner`.
// The windows delete themselves when closed, which empties the slot.
template <typename Window, typename Make>
void openOnce(QPointer<Window>& slot, const QWidget& owner, Make make)
{
    if (slot) {
        slot->setWindowState(slot->windowState() & ~Qt::WindowMinimized);
        slot->show();
        slot->raise();
        slot->activateWindow();
        return;
    }
    slot = make();
    slot->move(owner.geometry().center() - slot->rect().center());
    slot->show();
}

} // namespace corvella::mainwindow
