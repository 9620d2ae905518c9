#pragma once

#include <QRect>
#include <QString>

namespace corvella::common {

// Names a control after its design and puts it where the design has it; windows are laid out
// at fixed positions, and tests find their controls by these names.
template <typename T> T* place(T* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace corvella::common
