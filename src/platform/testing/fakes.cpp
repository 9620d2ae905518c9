/*
 * The scripted prompter and the fake fetcher, each recording every call before it answers.
 */
#include "platform/testing/fakes.h"

namespace corvella::platform::testing {

platform::MessageAnswer ScriptedPrompter::show(const platform::Message& message)
{
    // Kept before whileShown runs, so the hook already finds this message in shown().
    shown_.push_back(message);
    if (whileShown)
        whileShown(message);
    // An empty script answers Ok, as if the user pressed OK.
    if (answers_.empty())
        return platform::MessageAnswer::Ok;
    const auto answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<std::string> ScriptedPrompter::texts() const
{
    std::vector<std::string> result;
    for (const auto& message : shown_)
        result.push_back(message.text);
    return result;
}

std::string FakeHttpFetcher::fetch(const std::string& url)
{
    // Recorded even when the URL has no body and the empty text comes back.
    requested.push_back(url);
    const auto found = bodies.find(url);
    return found == bodies.end() ? std::string() : found->second;
}

} // namespace corvella::platform::testing
