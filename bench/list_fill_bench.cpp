// `list fill` of many entries with distinct ICO icons into the real list view, with the icon
// cache cold (every icon decoded) and warm (the same entries listed again); beside it the
// search box's search over the same entries (named "程序 N"), by name and by pinyin, for a text
// that finds none of them (the cost of looking) and one that finds them all (with the fill).
#include "bench_catalogue.h"
#include "catalog/catalog.h"
#include "mainwindow/category_browser.h"
#include "mainwindow/entry_list_widget.h"
#include "platform/testing/fakes.h"
#include "readers/icon_loader.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {
using namespace corvella;
constexpr const char* password = "bench";

struct Fixture {
    explicit Fixture(int entries)
    {
        bench::makeBenchRunFolder(folder.path().toStdString(), entries, password);
        connection.connect(folder.filePath("menu").toStdString(), password);
    }

    QTemporaryDir folder{QDir::tempPath() + "/corvella-bench-XXXXXX"};
    catalog::Connection connection;
    platform::testing::ScriptedPrompter prompter;
    platform::testing::FakeLauncher launcher;
    catalog::Recordset recordset{connection};
    mainwindow::MainState state;
    mainwindow::EntryListWidget list{state.iconImages, nullptr};
    readers::IconCache cache;
    mainwindow::CategoryBrowser browser{
        state,    recordset,
        list,     prompter,
        launcher, {[this](const std::string& path) { return cache.icon(path); }, {}, {}}};
};

// Made once per size and released before the application goes, as widgets must be.
std::map<int, std::unique_ptr<Fixture>>* fixtures = nullptr;

Fixture& fixtureFor(int entries)
{
    auto& fixture = (*fixtures)[entries];
    if (!fixture)
        fixture = std::make_unique<Fixture>(entries);
    return *fixture;
}

void listFill(benchmark::State& state, bool warm)
{
    auto& fixture = fixtureFor(static_cast<int>(state.range(0)));
    fixture.browser.showCategory("常用工具"); // warms the cache and the file system
    for (auto _ : state) {
        if (!warm)
            fixture.cache.clear();
        fixture.browser.showCategory("常用工具");
        QApplication::processEvents(); // let the view lay its items out
    }
    state.counters["items"] = fixture.list.count();
}

void BM_ListFillCold(benchmark::State& state)
{
    listFill(state, false);
}
void BM_ListFillWarm(benchmark::State& state)
{
    listFill(state, true);
}

void BM_Search(benchmark::State& state, const std::string& text)
{
    auto& fixture = fixtureFor(static_cast<int>(state.range(0)));
    fixture.browser.search(text); // warms the icon cache as a listing before it would
    for (auto _ : state) {
        fixture.browser.search(text);
        QApplication::processEvents();
    }
    state.counters["items"] = fixture.list.count();
}

BENCHMARK_CAPTURE(BM_Search, name_none, std::string("计算器"))
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, pinyin_none, std::string("jsq"))
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, name_all, std::string("程序"))
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, pinyin_all, std::string("cx"))
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFillCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFillWarm)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::map<int, std::unique_ptr<Fixture>> madeFixtures;
    fixtures = &madeFixtures;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
