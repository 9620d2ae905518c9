#pragma once

#include <string>

namespace corvella::platform {

enum class MessageIcon { None, Error, Warning, Information };
enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

inline constexpr const char* defaultMessageTitle = "信息：";

struct Message {
    std::string text;
    std::string title = defaultMessageTitle;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// Every message the user sees goes through here, so tests can answer and read them.
// Closing a box counts as Cancel.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer show(const Message& message) = 0;

    void inform(std::string text, MessageIcon icon = MessageIcon::None)
    {
        show({std::move(text), defaultMessageTitle, icon, MessageButtons::Ok});
    }
    bool confirm(std::string text, std::string title = defaultMessageTitle)
    {
        return show({std::move(text), std::move(title), MessageIcon::None,
                     MessageButtons::OkCancel}) == MessageAnswer::Ok;
    }
};

// Application-modal message boxes with no owner window.
class DialogPrompter final : public Prompter {
public:
    MessageAnswer show(const Message& message) override;
};

} // namespace corvella::platform
