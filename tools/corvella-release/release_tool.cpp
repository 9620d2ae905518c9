/*
 * Runs the release tool's command line against a fixed table of commands. `runReleaseTool` tries
 * each table entry in turn, matches its one or two name words against the leading arguments, and
 * requires exactly that entry's operand count before calling its handler. Handlers report through
 * `Failure`: results go to `output`, and any failure becomes one prefixed line on `errors` with
 * exit code 2. The address password and the output stream reach the handlers through a `Context`
 * that lives only for that one call.
 */
#include "release_tool.h"

#include "common/file_paths.h"
#include "package_archive.h"
#include "release_keys.h"
#include "release_manifest.h"
#include "tool_failure.h"
#include "updatecheck/address_store.h"

#include <array>
#include <filesystem>
#include <map>
#include <string_view>

namespace corvella::tools {

namespace {

struct Context {
    // Held by reference: a `Context` must not outlive the `runReleaseTool` call that made it.
    const std::string& addressPassword;
    std::ostream& output;
};

struct Command {
    std::string_view name;     // one or two words
    std::string_view operands; // as the usage shows them
    // Matched exactly; the dispatcher has checked it, so handlers index their operands without
    // checking.
    std::size_t operandCount;
    Failure (*run)(const Context& context, const std::vector<std::string>& operands);
};

Failure createAddress(const Context& context, const std::vector<std::string>& operands)
{
    const std::string& file = operands[0];
    const std::string& url = operands[1];
    if (url.empty())
        return "the URL is empty";
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(common::pathFromUtf8(file), error)))
        return file + " already exists";
    if (!updatecheck::createAddressStore(file, context.addressPassword, url))
        return "cannot create " + file;
    return std::nullopt;
}

std::string describe(updatecheck::AddressFailure failure)
{
    switch (failure) {
    case updatecheck::AddressFailure::CannotOpen:
        return "cannot open it (missing, another password, or no address store)";
    case updatecheck::AddressFailure::NoSuchField:
        return std::string("it has no field ") + updatecheck::addressFieldName;
    case updatecheck::AddressFailure::NotText:
        return std::string("its field ") + updatecheck::addressFieldName + " holds no text";
    }
    // Reached only for a value outside the three named cases.
    return "unreadable";
}

Failure getAddress(const Context& context, const std::vector<std::string>& operands)
{
    const std::string& file = operands[0];
    // Holds either the URL text or an `AddressFailure`, never both.
    const auto url = updatecheck::readManifestUrl(file, context.addressPassword);
    if (const auto* failure = std::get_if<updatecheck::AddressFailure>(&url))
        return file + ": " + describe(*failure);
    context.output << std::get<std::string>(url) << '\n';
    context.output.flush();
    return std::nullopt;
}

Failure generateKey(const Context& context, const std::vector<std::string>& operands)
{
    std::string publicKey;
    if (Failure failure = createSecretKey(operands[0], publicKey))
        return failure;
    context.output << publicKey << '\n';
    context.output.flush();
    return std::nullopt;
}

Failure packageFolder(const Context& context, const std::vector<std::string>& operands)
{
    std::vector<std::string> leftOut;
    if (Failure failure = archiveFolder(operands[0], operands[1], leftOut))
        return failure;
    // Left-out names are reported on `output`, not as errors: the package is still made.
    for (const std::string& name : leftOut)
        context.output << "left out " << name << ": the user's own data\n";
    context.output.flush();
    return std::nullopt;
}

// The operands come as option-value pairs, in any order, each option once.
Failure writeReleaseManifest(const Context& context, const std::vector<std::string>& operands)
{
    std::map<std::string_view, std::optional<std::string>> values = {
        {"--version", {}}, {"--notes", {}}, {"--url", {}}, {"--package", {}}, {"--key", {}}};
    // The exact count of 10 makes the operands pair up; e.g. "--url" given twice fails at its
    // second appearance, before anything is read.
    for (std::size_t i = 0; i + 1 < operands.size(); i += 2) {
        const auto value = values.find(operands[i]);
        if (value == values.end())
            return "unknown option " + operands[i];
        if (value->second)
            return operands[i] + " is given twice";
        value->second = operands[i + 1];
    }
    // Five distinct options in ten operands: every one is there.
    Release release{*values["--version"], *values["--notes"], *values["--url"], {}};
    // The package is sealed before the manifest values are checked, so a bad notes text is
    // reported only after the package has been read.
    if (Failure failure =
            sealPackage(*values["--package"], release.version, *values["--key"], release.seal))
        return failure;
    std::string document;
    if (Failure failure = writeManifest(release, document))
        return failure;
    // Written as GBK bytes, not as UTF-8 text.
    context.output << document;
    context.output.flush();
    return std::nullopt;
}

// The first entry whose name words match wins; no two names here share both words.
constexpr std::array commands = {
    Command{"address create", "FILE URL", 2, createAddress},
    Command{"address get", "FILE", 1, getAddress},
    Command{"keygen", "SECRET_FILE", 1, generateKey},
    Command{"package", "DIR OUT.zip", 2, packageFolder},
    Command{"manifest", "--version V --notes TEXT --url URL --package FILE --key SECRET_FILE", 10,
            writeReleaseManifest},
};

std::string usage(const Command& command)
{
    std::string text = "corvella-release ";
    text.append(command.name).append(" ").append(command.operands);
    return text;
}

std::string usage()
{
    std::string text = "usage:";
    for (const Command& command : commands)
        text.append(text.size() > 6 ? " | " : " ").append(usage(command));
    return text;
}

// How many leading arguments name the command; 0 when they name another one.
std::size_t nameLength(const Command& command, const std::vector<std::string>& arguments)
{
    // E.g. for "address create", the arguments "address get f" match the first word, then "get"
    // differs from "create", so the result is 0; for "address get" they give 2.
    std::size_t count = 0;
    std::string_view rest = command.name;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        if (count >= arguments.size() || arguments[count] != rest.substr(0, blank))
            return 0;
        ++count;
        // With no blank left, the word just matched was the last one.
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    return count;
}

} // namespace

int runReleaseTool(const std::vector<std::string>& arguments, const std::string& addressPassword,
                   std::ostream& output, std::ostream& errors)
{
    const auto fail = [&errors](const std::string& message) {
        errors << "corvella-release: " << message << '\n';
        return releaseExitFailed;
    };
    for (const Command& command : commands) {
        const std::size_t words = nameLength(command, arguments);
        if (words == 0)
            continue;
        const std::vector<std::string> operands(arguments.begin() + words, arguments.end());
        // A known command with the wrong operand count shows only that command's usage.
        if (operands.size() != command.operandCount)
            return fail("usage: " + usage(command));
        const Failure failure = command.run(Context{addressPassword, output}, operands);
        return failure ? fail(*failure) : releaseExitOk;
    }
    // Also reached with no arguments at all.
    return fail(usage());
}

} // namespace corvella::tools
