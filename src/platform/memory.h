#pragma once

namespace corvella::platform {

// Hands memory the program no longer uses back to the system, as far as it can.
void trimMemory();

} // namespace corvella::platform
