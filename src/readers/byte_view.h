#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvella::readers {

// Little-endian reads over bytes from outside. Every offset comes from the file itself, so a
// read that would leave the bytes yields 0 instead; callers check has() before a structure.
class ByteView {
public:
    explicit ByteView(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }

    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::uint8_t u8(std::uint64_t offset) const
    {
        return has(offset, 1) ? static_cast<std::uint8_t>(bytes_[offset]) : 0;
    }
    std::uint16_t u16(std::uint64_t offset) const
    {
        return has(offset, 2)
                   ? static_cast<std::uint16_t>(u8(offset) | unsigned{u8(offset + 1)} << 8)
                   : 0;
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        return has(offset, 4) ? std::uint32_t{u16(offset)} | std::uint32_t{u16(offset + 2)} << 16
                              : 0;
    }
    std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

    std::optional<std::string_view> slice(std::uint64_t offset, std::uint64_t length) const
    {
        if (!has(offset, length))
            return std::nullopt;
        return bytes_.substr(offset, length);
    }

private:
    std::string_view bytes_;
};

} // namespace corvella::readers
