#pragma once

#include "platform/services.h"

#include <memory>

namespace corvella::common {
struct Settings;
}

namespace corvella::platform {

// The services of the system the program was built for, one implementation per system.
class NativeServices {
public:
    virtual ~NativeServices() = default;
    // Points the services at this system's implementations. With recording on, those that
    // change the system (launcher, power, clock, tunes) are left for the recorder.
    virtual void fill(Services& services) = 0;
};

std::unique_ptr<NativeServices> makeNativeServices(const common::Settings& settings);

} // namespace corvella::platform
