#pragma once

#include "cleaner/cleaning_effects.h"
#include "cleaner/cleaning_items.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;

namespace corvella::platform {
class Prompter;
}

namespace corvella::cleaner {

// "清理系统垃圾": the user ticks the kinds of junk, "清理" carries them out, marks every row,
// reports completion and closes. The window deletes itself when closed. Its controls' object
// names are in `cleanerWindowName`.
class CleanerWindow final : public QWidget {
    Q_OBJECT
public:
    // The window owns `effects` for as long as it is open; the completion message goes
    // through `prompter`.
    CleanerWindow(std::unique_ptr<CleaningEffects> effects, platform::Prompter& prompter,
                  QWidget* parent = nullptr);

private:
    struct Row {
        const CleaningItem* item = nullptr;
        QCheckBox* box = nullptr;
        QLabel* status = nullptr;
    };

    void buildBanner();
    void buildRows();
    void buildBottomRow();
    void tickAll(bool ticked);
    void clean();

    std::unique_ptr<CleaningEffects> effects_;
    platform::Prompter& prompter_;
    std::array<Row, cleaningItems.size()> rows_{};
};

} // namespace corvella::cleaner
