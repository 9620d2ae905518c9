#pragma once

#include <objbase.h>
#include <utility>

namespace corvella::platform::win32 {

// COM on the calling thread for as long as this lives. A thread already in the other kind of
// apartment keeps it (COM is usable there all the same); only a call that succeeded here is
// undone, so a thread that had COM before keeps it afterwards.
class ComApartment {
public:
    ComApartment()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
    {
    }
    ~ComApartment()
    {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Owns one reference to a COM interface and releases it.
template <typename Interface> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }

    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Where a call that hands out a reference puts it; a reference held before is released.
    void** out()
    {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }

    // The same object through another of its interfaces; empty when it has none.
    template <typename Other> ComPtr<Other> query(REFIID id) const
    {
        ComPtr<Other> other;
        if (pointer_ && FAILED(pointer_->QueryInterface(id, other.out())))
            other = ComPtr<Other>();
        return other;
    }

private:
    void reset()
    {
        if (pointer_)
            std::exchange(pointer_, nullptr)->Release();
    }

    Interface* pointer_ = nullptr;
};

} // namespace corvella::platform::win32
