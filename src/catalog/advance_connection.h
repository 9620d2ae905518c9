#pragma once

#include "catalog/connection.h"

#include <future>
#include <memory>
#include <string>

namespace corvella::catalog {

// Opening a catalogue derives its key from the password on purpose slowly. This starts the
// opening on a worker thread at program start, so that it overlaps the building of the
// window; the connection is taken over later, at the step where the catalogue is connected.
class AdvanceConnection {
public:
    AdvanceConnection(std::string path, std::string password);
    ~AdvanceConnection();
    AdvanceConnection(const AdvanceConnection&) = delete;
    AdvanceConnection& operator=(const AdvanceConnection&) = delete;

    // Hands the connection opened in advance to `target` when it was opened for this path and
    // password; otherwise connects `target` now. Only the first call uses the advance.
    bool connectInto(Connection& target, const std::string& path, const std::string& password);

private:
    std::string path_;
    std::string password_;
    std::future<std::unique_ptr<Connection>> opening_;
};

} // namespace corvella::catalog
