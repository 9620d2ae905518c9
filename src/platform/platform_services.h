#pragma once

#include "platform/services.h"

#include <memory>

namespace corvella::platform {

// Owns the service objects of a running program: the real ones, or with the setting
// CORVELLA_PLATFORM=recording the recorder in place of everything that changes the system.
class PlatformServices {
public:
    explicit PlatformServices(const common::Settings& settings);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    Services& services() { return services_; }

private:
    struct Owned;
    std::unique_ptr<Owned> owned_;
    Services services_;
};

} // namespace corvella::platform
