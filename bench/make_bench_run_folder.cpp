// make_bench_run_folder FOLDER ENTRIES: a run folder with a catalogue of ENTRIES programs,
// each with an icon of its own, keyed with $CORVELLA_CATALOG_PASSWORD or the default.
#include "bench_catalogue.h"
#include "common/settings.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: make_bench_run_folder FOLDER ENTRIES\n";
        return 2;
    }
    const auto settings = corvella::common::Settings::fromEnvironment();
    corvella::bench::makeBenchRunFolder(argv[1], std::stoi(argv[2]), settings.catalogPassword);
    return 0;
}
