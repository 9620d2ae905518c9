#pragma once

#include "common/ascii_case.h"
#include "platform/clock_setter.h"
#include "platform/desktop_windows.h"
#include "platform/file_chooser.h"
#include "platform/http_fetch.h"
#include "platform/launcher.h"
#include "platform/power.h"
#include "platform/process_control.h"
#include "platform/process_table.h"
#include "platform/prompter.h"
#include "platform/tune_player.h"
#include "platform/user_identity.h"

#include <cctype>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvella::platform::testing {

// Answers message boxes from a script (OK when the script is empty) and keeps what was shown.
class ScriptedPrompter final : public platform::Prompter {
public:
    platform::MessageAnswer show(const platform::Message& message) override;

    void answerNext(platform::MessageAnswer answer) { answers_.push_back(answer); }
    const std::vector<platform::Message>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }
    // Runs while each message is up, to look at the program as the user sees it then.
    std::function<void(const platform::Message&)> whileShown;

private:
    std::deque<platform::MessageAnswer> answers_;
    std::vector<platform::Message> shown_;
};

// Answers open-file dialogs from a script (cancel when the script is empty), keeping the
// requests.
class ScriptedFileChooser final : public platform::FileChooser {
public:
    std::optional<std::string> chooseFile(const platform::FileRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> answers;
    std::vector<platform::FileRequest> requests;
};

// Keeps the requests instead of starting anything.
class FakeLauncher final : public Launcher {
public:
    void runProgram(const std::string& commandLine) override { runs.push_back(commandLine); }
    void openThroughShell(const std::string& file) override { opens.push_back(file); }
    // Kept in `runs` as commandLineOf writes them, whether or not they "start".
    bool startProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override
    {
        runs.push_back(commandLineOf(program, arguments));
        return startsPrograms;
    }

    bool startsPrograms = true;
    std::vector<std::string> runs;
    std::vector<std::string> opens;
};

class FixedProcessTable final : public ProcessTable {
public:
    std::vector<std::string> executableNames() override { return names; }
    std::vector<std::string> executablePaths() override { return paths; }
    std::vector<std::string> names;
    std::vector<std::string> paths;
};

// Serves bodies by URL; unknown URLs give the empty text, as a failed fetch does.
class FakeHttpFetcher final : public platform::HttpFetcher {
public:
    std::string fetch(const std::string& url) override;

    std::map<std::string, std::string> bodies;
    std::vector<std::string> requested;
};

// Keeps the power requests instead of acting on them.
class FakePowerControl final : public PowerControl {
public:
    struct Request {
        PowerAction action;
        bool force;
        bool operator==(const Request&) const = default;
    };

    void request(PowerAction action, bool force) override { requests.push_back({action, force}); }

    std::vector<Request> requests;
};

// Keeps the times it is asked to set and answers at once as told (set, by default).
class FakeClockSetter final : public ClockSetter {
public:
    void setLocalTime(const common::LocalDateTime& time, Done done) override
    {
        requested.push_back(time);
        done(answer);
    }

    ClockAnswer answer;
    std::vector<common::LocalDateTime> requested;
};

// A fixed desktop: every listed window counts as shown, and the title lookup searches it;
// a window's id is its place in the list, counted from 1. Close requests are kept.
class FakeDesktopWindows final : public DesktopWindows {
public:
    std::vector<DesktopWindow> visibleWindows() override { return windows; }
    std::optional<TitledWindow> windowTitled(const std::string& title) override
    {
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].title == title)
                return TitledWindow{i + 1, windows[i].pid};
        return std::nullopt;
    }
    void askToClose(WindowId window) override { closeRequests.push_back(window); }

    std::vector<DesktopWindow> windows;
    std::vector<WindowId> closeRequests;
};

// Finds processes in a fixed table (name as written, compared ignoring case) and keeps the
// terminations instead of signalling.
class FakeProcessControl final : public ProcessControl {
public:
    struct Process {
        int pid;
        std::string executable;
    };

    std::optional<int> pidOfExecutable(const std::string& nameIgnoringCase) override
    {
        for (const auto& process : processes)
            if (common::equalIgnoringAsciiCase(process.executable, nameIgnoringCase))
                return process.pid;
        return std::nullopt;
    }
    void terminate(int pid) override { terminated.push_back(pid); }
    bool wouldTerminate(int pid) override { return pid > 1; }

    std::vector<Process> processes;
    std::vector<int> terminated;
};

// Keeps the tunes asked for instead of playing them.
class FakeTunePlayer final : public TunePlayer {
public:
    void play(Tune tune) override { played.push_back(tune); }
    std::vector<Tune> played;
};

// A user of the system's NT family, with a domain-style SID, unless told otherwise.
class FixedUserIdentity final : public UserIdentity {
public:
    bool ntFamily() override { return nt; }
    std::optional<Sid> userSid() override { return sid; }
    std::optional<std::string> userName() override { return name; }

    bool nt = true;
    std::optional<Sid> sid = Sid{5, {21, 1004336348, 1177238915, 682003330, 1001}};
    std::optional<std::string> name = "tester";
};

} // namespace corvella::platform::testing
