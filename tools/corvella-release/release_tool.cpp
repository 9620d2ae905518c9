#include "release_tool.h"

#include "updatecheck/address_store.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace corvella::tools {

namespace {

struct Context {
    const std::string& addressPassword;
    std::ostream& output;
};

// Why a command failed, as one line; nothing when it succeeded.
using Failure = std::optional<std::string>;

struct Command {
    std::string_view group;
    std::string_view name;
    std::string_view operands; // as the usage shows them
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
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error)))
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
    return "unreadable";
}

Failure getAddress(const Context& context, const std::vector<std::string>& operands)
{
    const std::string& file = operands[0];
    const auto url = updatecheck::readManifestUrl(file, context.addressPassword);
    if (const auto* failure = std::get_if<updatecheck::AddressFailure>(&url))
        return file + ": " + describe(*failure);
    context.output << std::get<std::string>(url) << '\n';
    context.output.flush();
    return std::nullopt;
}

constexpr std::array commands = {
    Command{"address", "create", "FILE URL", 2, createAddress},
    Command{"address", "get", "FILE", 1, getAddress},
};

std::string usage()
{
    std::string text = "usage:";
    for (const Command& command : commands) {
        text += text.size() > 6 ? " |" : "";
        text += " corvella-release ";
        text.append(command.group).append(" ").append(command.name).append(" ");
        text.append(command.operands);
    }
    return text;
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
        if (arguments.size() < 2 || arguments[0] != command.group || arguments[1] != command.name)
            continue;
        const std::vector<std::string> operands(arguments.begin() + 2, arguments.end());
        if (operands.size() != command.operandCount)
            return fail(usage());
        const Failure failure = command.run(Context{addressPassword, output}, operands);
        return failure ? fail(*failure) : releaseExitOk;
    }
    return fail(usage());
}

} // namespace corvella::tools
