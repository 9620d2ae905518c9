/*
 * Splits a Windows command line into arguments, or returns the text after the program name, with
 * one cursor-based Splitter. Both paths skip leading blanks and read the program name first by its
 * own quote rule. split then reads each further argument by the backslash and quote rules, while
 * tail returns the remaining original text unchanged. A Splitter is made per call and holds a view
 * of the caller's text, so the returned tail is valid only as long as that text.
 */
#include "common/command_line.h"

#include <algorithm>

namespace corvella::common {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

class Splitter {
public:
    explicit Splitter(std::string_view line) : line_(line) {}

    std::vector<std::string> split()
    {
        std::vector<std::string> arguments;
        skipBlanks();
        if (atEnd())
            return arguments;
        arguments.push_back(programName());
        for (skipBlanks(); !atEnd(); skipBlanks())
            arguments.push_back(argument());
        return arguments;
    }

    std::string_view tail()
    {
        skipBlanks();
        if (!atEnd())
            programName();
        skipBlanks();
        return line_.substr(std::min(at_, line_.size()));
    }

private:
    bool atEnd() const { return at_ >= line_.size(); }
    char peek(std::size_t ahead = 0) const
    {
        return at_ + ahead < line_.size() ? line_[at_ + ahead] : '\0';
    }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(line_[at_]))
            ++at_;
    }

    // A file name cannot hold quotes, so the program name knows no escapes; whatever follows a
    // closing quote directly starts the next argument.
    std::string programName()
    {
        const bool quoted = peek() == '"';
        if (quoted)
            ++at_;
        const std::size_t start = at_;
        while (!atEnd() && (quoted ? line_[at_] != '"' : !isBlank(line_[at_])))
            ++at_;
        std::string name(line_.substr(start, at_ - start));
        // An unclosed quote takes the name to the end of the line.
        if (quoted && !atEnd())
            ++at_;
        return name;
    }

    std::string argument()
    {
        std::string text;
        bool inQuotes = false;
        // A blank ends the argument only outside quotes; an unclosed quote runs to the end of the
        // line.
        while (!atEnd() && (inQuotes || !isBlank(peek()))) {
            std::size_t backslashes = 0;
            // peek gives '\0' past the end, so the count stops there.
            while (peek(backslashes) == '\\')
                ++backslashes;
            if (peek(backslashes) != '"') {
                // Backslashes mean themselves unless a quote follows them.
                text.append(backslashes, '\\');
                at_ += backslashes;
                if (backslashes == 0)
                    text += line_[at_++];
                continue;
            }
            // Three backslashes before a quote give one backslash and a literal quote; two give
            // one backslash and open or close the quotes.
            text.append(backslashes / 2, '\\');
            at_ += backslashes;
            if (backslashes % 2 == 1) {
                text += '"';
                ++at_;
            } else if (inQuotes && peek(1) == '"') {
                text += '"';
                at_ += 2;
            } else {
                inQuotes = !inQuotes;
                ++at_;
            }
        }
        return text;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

} // namespace

std::string_view commandLineTail(std::string_view commandLine)
{
    return Splitter(commandLine).tail();
}

std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine)
{
    return Splitter(commandLine).split();
}

} // namespace corvella::common
