// Installs RUN_DIR/temp.zip over RUN_DIR as the updater does, with nobody running and nothing
// started afterwards, so a benchmark times the unpacking and the tree copy alone.
#include "platform/testing/fakes.h"
#include "updater/installation.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: install_driver RUN_DIR\n";
        return 2;
    }
    corvella::platform::testing::FixedProcessTable nobodyRunning;
    corvella::platform::testing::FakeLauncher launcher;
    const auto failure = corvella::updater::installPackage(
        {argv[1], "update", corvella::updater::packagedProgramName()}, nobodyRunning, launcher);
    if (failure) {
        std::cerr << corvella::updater::installFailureMessage(*failure) << '\n';
        return 1;
    }
    return 0;
}
