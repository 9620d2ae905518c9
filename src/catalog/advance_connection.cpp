/*
 * A worker thread connects a fresh Connection from its own copies of path and password.
 * connectInto takes that connection over once, when the same path and password come back, and
 * otherwise connects directly. The destructor waits, so no worker outlives the object.
 */
#include "catalog/advance_connection.h"

namespace corvella::catalog {

AdvanceConnection::AdvanceConnection(std::string path, std::string password)
    : path_(std::move(path)), password_(std::move(password))
{
    opening_ = std::async(std::launch::async, [path = path_, password = password_] {
        auto connection = std::make_unique<Connection>();
        connection->connect(path, password);
        return connection;
    });
}

AdvanceConnection::~AdvanceConnection()
{
    if (opening_.valid())
        opening_.wait();
}

bool AdvanceConnection::connectInto(Connection& target, const std::string& path,
                                    const std::string& password)
{
    if (!opening_.valid() || path != path_ || password != password_)
        return target.connect(path, password);
    // get() leaves the future invalid, so every later call connects directly.
    const auto opened = opening_.get();
    // The file may have changed between the advance and now; only an open one is taken.
    if (!opened->isOpen())
        return target.connect(path, password);
    target.adopt(std::move(*opened));
    return true;
}

} // namespace corvella::catalog
