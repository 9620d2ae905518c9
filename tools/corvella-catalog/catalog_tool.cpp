/*
 * Implements the corvella-catalog command line. Tool::run picks the command from the first
 * argument, parse splits the rest into words and options, and each command checks its parse error
 * and word count before touching a file. create refuses any existing path, even a dangling link,
 * then writes an empty or demo catalogue. add and list first require, through checkCatalogue, a
 * regular file that the password opens. Bad input is reported with exit status 2 and a file that
 * cannot be written or read with 1, each as one line on the error stream.
 */
#include "catalog_tool.h"

#include "catalog/menu_file.h"
#include "common/file_paths.h"
#include "demo_entries.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace corvella::tools {

namespace {

constexpr const char* usage =
    "usage: corvella-catalog create FILE [--demo] | add FILE CATEGORY NAME [--path P] "
    "[--icon I] [--address A] | list FILE | help";

constexpr const char* help =
    "usage: corvella-catalog COMMAND ...\n"
    "\n"
    "  create FILE [--demo]    make a new, empty catalogue (--demo: with a few entries);\n"
    "                          an existing FILE is never replaced\n"
    "  add FILE CATEGORY NAME [--path P] [--icon I] [--address A]\n"
    "                          add one entry: a program (path) or a website (address)\n"
    "  list FILE               print every entry on one line: category, name, path, icon\n"
    "                          and address, separated by tabs; inside a field a tab, a\n"
    "                          carriage return, a line feed and a backslash are written\n"
    "                          as \\t, \\r, \\n and \\\\, so that a row never spans two lines\n"
    "  help                    print this text\n"
    "\n"
    "The catalogue's password is CORVELLA_CATALOG_PASSWORD, the product's own when unset.\n"
    "Exit status: 0 done, 1 the file could not be written or read, 2 bad input.\n";

// A field of a listed row: the separators of rows and fields, and the escape itself, escaped.
std::string escapedField(const std::optional<std::string>& value)
{
    std::string escaped;
    // An absent field is written as an empty one.
    for (const char c : value.value_or("")) {
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        case '\\': escaped += "\\\\"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A command line split into its plain words and its --name value options.
struct Parsed {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;
    std::optional<std::string> error;
};

// `valued` options take the next word (or the text after "="); `flags` take none.
Parsed parse(const std::vector<std::string>& arguments, const std::vector<std::string>& valued,
             const std::vector<std::string>& flags)
{
    auto isOne = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    Parsed parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only arguments beginning with "--" are options; "-" and "-h" are plain words.
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            parsed.words.push_back(argument);
            continue;
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // A flag given with "=", such as --demo=1, falls through to "unknown option --demo=1".
        if (isOne(flags, name) && equals == std::string::npos) {
            // Creating the entry with an empty value marks the flag as present.
            parsed.options[name];
        } else if (isOne(valued, name) && equals != std::string::npos) {
            // "--path=" sets an empty path; a repeated option keeps its last value.
            parsed.options[name] = argument.substr(equals + 1);
        } else if (isOne(valued, name) && i + 1 < arguments.size()) {
            // The next word is taken even when it starts with "--": "--path --icon" sets the path
            // to "--icon".
            parsed.options[name] = arguments[++i];
        } else {
            // The first bad option stops parsing; the commands report the error before looking at
            // any word.
            parsed.error = isOne(valued, name) ? "option " + name + " needs a value"
                                               : "unknown option " + argument;
            break;
        }
    }
    return parsed;
}

std::optional<std::string> optionValue(const Parsed& parsed, const std::string& name)
{
    const auto found = parsed.options.find(name);
    return found == parsed.options.end() ? std::nullopt : std::optional(found->second);
}

class Tool {
public:
    Tool(const std::string& password, std::ostream& output, std::ostream& errors)
        : password_(password), output_(output), errors_(errors)
    {
    }

    int run(const std::vector<std::string>& arguments)
    {
        // No command at all is bad input, with exit status 2.
        if (arguments.empty())
            return badInput(usage);
        const std::string& command = arguments[0];
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (command == "create")
            return create(parse(rest, {}, {"--demo"}));
        if (command == "add")
            return add(parse(rest, {"--path", "--icon", "--address"}, {}));
        if (command == "list")
            return list(parse(rest, {}, {}));
        // Anything after these help words is ignored.
        if (command == "help" || command == "--help" || command == "-h") {
            output_ << help;
            output_.flush();
            return exitOk;
        }
        return badInput("unknown command " + command + "; " + usage);
    }

private:
    int create(const Parsed& parsed)
    {
        if (parsed.error)
            return badInput(*parsed.error);
        if (parsed.words.size() != 1)
            return badInput(usage);
        const std::string& file = parsed.words[0];
        std::error_code error;
        // symlink_status makes a dangling link count as existing, so create never writes through
        // one.
        if (std::filesystem::exists(
                std::filesystem::symlink_status(common::pathFromUtf8(file), error)))
            return badInput(file + " already exists");
        // The flag is stored with an empty value, so only its presence is tested.
        const bool demo = parsed.options.count("--demo") != 0;
        if (!catalog::createMenuFile(file, password_,
                                     demo ? demoEntries() : std::vector<catalog::MenuEntry>()))
            return failed("cannot create " + file);
        return exitOk;
    }

    int add(const Parsed& parsed)
    {
        if (parsed.error)
            return badInput(*parsed.error);
        if (parsed.words.size() != 3)
            return badInput(usage);
        const std::string& file = parsed.words[0];
        // A missing or unreadable catalogue is rejected here with exit status 2, before anything
        // is written.
        if (const int checked = checkCatalogue(file); checked != exitOk)
            return checked;
        // Category and name come from the words; an option not given leaves its field as
        // std::nullopt.
        const catalog::MenuEntry entry{parsed.words[1], parsed.words[2],
                                       optionValue(parsed, "--path"), optionValue(parsed, "--icon"),
                                       optionValue(parsed, "--address")};
        if (!catalog::addMenuEntry(file, password_, entry))
            return failed("cannot add to " + file);
        return exitOk;
    }

    int list(const Parsed& parsed)
    {
        if (parsed.error)
            return badInput(*parsed.error);
        if (parsed.words.size() != 1)
            return badInput(usage);
        const std::string& file = parsed.words[0];
        if (const int checked = checkCatalogue(file); checked != exitOk)
            return checked;
        // Read again after checkCatalogue; failing now is reported with exit status 1.
        const auto entries = catalog::readMenuEntries(file, password_);
        if (!entries)
            return failed("cannot read " + file);
        for (const auto& entry : *entries) {
            // Example: category "Tools", name "a\tb" and only a path "xterm" give "Tools",
            // "a\\tb", "xterm" and two empty fields, joined by tabs.
            output_ << escapedField(entry.category) << '\t' << escapedField(entry.name) << '\t'
                    << escapedField(entry.path) << '\t' << escapedField(entry.iconPath) << '\t'
                    << escapedField(entry.address) << '\n';
        }
        output_.flush();
        return exitOk;
    }

    // A missing file, a wrong password and a file that is no catalogue are the user's to fix.
    int checkCatalogue(const std::string& file)
    {
        std::error_code error;
        // A folder or a path that cannot be checked counts as "does not exist" as well.
        if (!std::filesystem::is_regular_file(common::pathFromUtf8(file), error))
            return badInput(file + " does not exist");
        if (!catalog::readMenuEntries(file, password_))
            return badInput(file + " is not a catalogue, or the password does not open it");
        return exitOk;
    }

    int badInput(const std::string& message)
    {
        errors_ << "corvella-catalog: " << message << '\n';
        return exitBadInput;
    }

    int failed(const std::string& message)
    {
        errors_ << "corvella-catalog: " << message << '\n';
        return exitFailed;
    }

    // Held by reference: the password passed to runCatalogTool must outlive the Tool, which lasts
    // only for that call.
    const std::string& password_;
    std::ostream& output_;
    std::ostream& errors_;
};

} // namespace

int runCatalogTool(const std::vector<std::string>& arguments, const std::string& password,
                   std::ostream& output, std::ostream& errors)
{
    // Each call builds its own Tool, so nothing carries over from one command line to the next.
    return Tool(password, output, errors).run(arguments);
}

} // namespace corvella::tools
