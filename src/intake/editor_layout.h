#pragma once

#include "intake/editor_context.h"

#include <QComboBox>
#include <QRect>
#include <QString>

namespace corvella::intake {

// Names a control after its design and puts it where the design has it.
template <typename T> T* place(T* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}

// The category box: the editors' words, and any other word typed or set.
inline QComboBox* categoryBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    for (const char* word : editorCategoryWords)
        box->addItem(QString::fromUtf8(word));
    return box;
}

} // namespace corvella::intake
