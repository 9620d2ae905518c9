#pragma once

#include <utility>
#include <windows.h>

namespace corvella::platform::win32 {

// Owns a kernel handle; both null and INVALID_HANDLE_VALUE mean none.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
    {
    }
    ~Handle()
    {
        if (handle_)
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Hands the handle over to a new owner.
    HANDLE release() { return std::exchange(handle_, nullptr); }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

} // namespace corvella::platform::win32
