#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvella::platform {

// The nearest thing to trimming a working set: glibc gives freed heap pages back to the
// system. Other C libraries have no such call, and then nothing is done.
void trimMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace corvella::platform
