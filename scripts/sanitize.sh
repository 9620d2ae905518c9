#!/usr/bin/env bash
# Builds the unit tests with sanitizers and runs them (scripts/check-strict.sh runs both legs):
#   scripts/sanitize.sh address   AddressSanitizer and UndefinedBehaviorSanitizer, every unit
#                                 test (build-asan/, or $CORVELLA_ASAN_BUILD_DIR)
#   scripts/sanitize.sh thread    ThreadSanitizer, the tests whose code runs threads: the
#                                 catalogue opened ahead, the downloader, the update session and
#                                 its installation, the start-up check, the page fetch
#                                 (build-tsan/, or $CORVELLA_TSAN_BUILD_DIR)
# Only the test binaries are built, so each leg costs what it checks. The end-to-end scripts,
# the benchmarks and the layout check are not run here. Suppressions, each with its reason,
# live in scripts/sanitizers/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${CORVELLA_JOBS:-2}
legs=("$@")
[ ${#legs[@]} -eq 0 ] && legs=(address thread)

# Line tables are enough for a report's stack; -O1 keeps the sanitized tests quick to build and
# run. Warnings are errors here too (the one exception is in cmake/CorvellaSanitizers.cmake).
configure() {
    cmake -S "$top" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DCORVELLA_SANITIZE="$2" -DCORVELLA_WERROR=ON -DCORVELLA_BUILD_BENCH=OFF >/dev/null
}

address() {
    local build=${CORVELLA_ASAN_BUILD_DIR:-$top/build-asan}
    configure "$build" address,undefined
    cmake --build "$build" -j "$jobs" --target corvella_unit_tests
    # No strict string checks: they read a string up to its terminator even where the caller
    # bounds it, as strndup's callers may, and libxkbcommon's keymap reading (the tests that open
    # an X display) hands strndup names that carry no terminator.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
    export LSAN_OPTIONS=suppressions=$top/scripts/sanitizers/leaks.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1
    (cd "$build" && ctest --output-on-failure -j "$jobs" -E '^(e2e|layout)\.')
}

# The threaded code and the tests that drive it; the rest of each binary runs too, cheaply.
thread_tests=(catalog_test updater_download_tests updater_session_tests
    updater_installation_tests updater_startup_tests mainwindow_tests http_fetch_tests)

thread() {
    local build=${CORVELLA_TSAN_BUILD_DIR:-$top/build-tsan}
    configure "$build" thread
    cmake --build "$build" -j "$jobs" --target "${thread_tests[@]}"
    # Qt and GLib are not built with the sanitizer, so the atomics that order their own threads
    # (Qt's image thread pool) and their reference counts (a queued signal's arguments, freed by
    # Qt after our code let go of them) are invisible to it, and each hand-over looks like a race
    # with no frame of ours in it. Their memory calls (new, delete, memmove) are therefore not
    # taken as accesses; every access our code makes, even inside Qt's headers, is still checked.
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$top/scripts/sanitizers/threads.supp
    local failed=()
    for test in "${thread_tests[@]}"; do
        local binary
        binary=$(find "$build/tests" -type f -name "$test" -perm -u+x | head -n 1)
        if (cd "$(dirname "$binary")" && QT_QPA_PLATFORM=offscreen "$binary" --gtest_brief=1); then
            echo "tsan $test: ok"
        else
            failed+=("$test")
        fi
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "tsan: reports or failures in ${failed[*]}" >&2
        return 1
    fi
}

for leg in "${legs[@]}"; do
    case $leg in
    address | thread) "$leg" ;;
    *) echo "usage: $0 [address] [thread]" >&2 && exit 2 ;;
    esac
done
