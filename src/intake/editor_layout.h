#pragma once

#include "common/placed_widget.h"
#include "intake/editor_context.h"

#include <QComboBox>
#include <QRect>
#include <QString>

namespace corvella::intake {

using common::place;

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
