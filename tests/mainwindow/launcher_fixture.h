/*
 * Builds a launcher window over a RunFolder of its own, seeded with the given entries, with the
 * services from FakeServices standing in for the system. A test calls makeWindow() first and then
 * start() on the window it returns. Only after that do list(), item() and captions() work, since
 * each looks the entry list up by object name inside window. ListedItem pairs that list with one
 * model index, so a test can read, select and locate an entry the way a user would.
 */
#pragma once

#include "catalog/catalogue_fixture.h"
#include "common/settings.h"
#include "mainwindow/entry_list_widget.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_names.h"
#include "platform/testing/fake_services.h"
#include "support/find_widget.h"

#include <QIcon>
#include <QItemSelectionModel>

#include <gtest/gtest.h>
#include <memory>

namespace corvella::testing {

// One entry of the launcher's list view, as a user sees and selects it.
struct ListedItem {
    QString text() const { return index.data(Qt::DisplayRole).toString(); }
    QIcon icon() const { return index.data(Qt::DecorationRole).value<QIcon>(); }
    // As a click does: the list selects one entry at a time.
    void setSelected(bool selected) const
    {
        // ClearAndSelect drops any earlier selection before selecting this index; Deselect touches
        // only this index.
        view->selectionModel()->select(index, selected ? QItemSelectionModel::ClearAndSelect
                                                       : QItemSelectionModel::Deselect);
    }
    QRect rect() const { return view->visualRect(index); }

    // Points at the window's own list, so an item is only usable while window still holds that
    // window.
    QAbstractItemView* view;
    QModelIndex index;
};

// A launcher window on a run folder of its own, with every service faked.
class LauncherTest : public ::testing::Test, protected platform::testing::FakeServices {
protected:
    // The run folder is built from the entries before the body runs; the password set next is the
    // one the folder's catalogue was made with, so start() can connect.
    explicit LauncherTest(const std::vector<Entry>& entries = defaultEntries()) : run(entries)
    {
        settings.catalogPassword = RunFolder::password;
        // The program's own name appears exactly once, so the single-instance check lets start()
        // go on.
        processes.names = {"bash", "Corvella"};
    }

    static std::vector<Entry> defaultEntries()
    {
        return {{"常用工具", "终端", "xterm", "", ""},
                {"常用工具", "时钟", "xclock", "", ""},
                {"网站收藏", "Debian", "", "", "https://www.debian.org/"}};
    }

    mainwindow::MainWindow& makeWindow()
    {
        // Each call destroys any earlier window and builds a fresh one; nothing is started until
        // the caller calls start().
        window = std::make_unique<mainwindow::MainWindow>(services, location());
        return *window;
    }

    common::RunLocation location() const { return {run.folder.path().string(), "Corvella"}; }

    // Dereferences window, so it needs makeWindow() to have been called.
    mainwindow::EntryListWidget& list() const
    {
        return *findNamed<mainwindow::EntryListWidget>(*window,
                                                       mainwindow::mainWindowName::entryList);
    }
    ListedItem item(int row) const { return {&list(), list().model()->index(row, 0)}; }
    bool nothingSelected() const { return !list().selectionModel()->hasSelection(); }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> result;
        result.reserve(static_cast<std::size_t>(list().count()));
        for (int i = 0; i < list().count(); ++i)
            result.push_back(item(i).text().toStdString());
        return result;
    }

    // Declared before window, so window is destroyed first and the folder outlives it.
    RunFolder run;
    std::unique_ptr<mainwindow::MainWindow> window;
};

} // namespace corvella::testing
