#pragma once

#include <clocale>
#include <initializer_list>
#include <string>

namespace corvella::testing {

// The C library's character classes of the first locale named that this machine has, as the
// toolkit sets them from a user's environment; the earlier ones come back afterwards.
class UserCharacterLocale {
public:
    explicit UserCharacterLocale(std::initializer_list<const char*> names)
        : earlier_(std::setlocale(LC_CTYPE, nullptr))
    {
        for (const char* name : names) {
            if (std::setlocale(LC_CTYPE, name)) {
                active_ = true;
                return;
            }
        }
    }
    ~UserCharacterLocale() { std::setlocale(LC_CTYPE, earlier_.c_str()); }
    UserCharacterLocale(const UserCharacterLocale&) = delete;
    UserCharacterLocale& operator=(const UserCharacterLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string earlier_;
    bool active_ = false;
};

// Turkish lowers 'I' to a dotless i, never to 'i'.
inline constexpr std::initializer_list<const char*> turkishLocales = {
    "tr_TR.ISO-8859-9", "tr_TR.iso88599", "tr_TR.UTF-8", "tr_TR.utf8"};

} // namespace corvella::testing
