// The corvella-release tool's address commands, run as its own process.
#include "support/temp_folder.h"
#include "support/tool_run.h"
#include "updatecheck/address_store.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace corvella::updatecheck {
namespace {

// The tool reads the store password from its environment, so the tool runs and the library calls
// in these tests share this one.
constexpr const char* password = "release-password";

using corvella::testing::ToolRun;

// Runs the tool built at CORVELLA_RELEASE_TOOL with these arguments and the password under
// CORVELLA_ADDRESS_PASSWORD, giving back its exit code, standard output and standard error.
ToolRun runTool(const QStringList& arguments)
{
    return corvella::testing::runTool(CORVELLA_RELEASE_TOOL, arguments, "CORVELLA_ADDRESS_PASSWORD",
                                      password);
}

class ReleaseToolTest : public ::testing::Test {
protected:
    corvella::testing::TempFolder folder;
    // The tool takes paths as QString arguments, while the library calls take the std::string form
    // of the same file.
    QString file(const char* name) const { return QString::fromStdString(folder.file(name)); }
};

TEST_F(ReleaseToolTest, CreatesAndReadsAnAddressStore)
{
    const ToolRun created =
        runTool({"address", "create", file("address.dll"), "http://a.example/soft/vexo.xml"});
    EXPECT_EQ(created.exitCode, 0) << created.errors;
    // The store the tool wrote must open with the library's readManifestUrl under the same
    // password.
    EXPECT_EQ(std::get<std::string>(readManifestUrl(folder.file("address.dll"), password)),
              "http://a.example/soft/vexo.xml");

    const ToolRun read = runTool({"address", "get", file("address.dll")});
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    // get prints only the URL, ended by one newline.
    EXPECT_EQ(read.output, "http://a.example/soft/vexo.xml\n");
}

TEST_F(ReleaseToolTest, RefusesWithOneLineAndExitCodeTwo)
{
    ASSERT_TRUE(createAddressStore(folder.file("address.dll"), password, "http://a.example/"));
    // One store under the tool's password and one under another, so a get of other.dll cannot open
    // it.
    ASSERT_TRUE(createAddressStore(folder.file("other.dll"), "other", "http://a.example/"));
    // No command, an unknown command or subcommand, a missing or empty URL, an existing target,
    // too few or too many arguments, a missing file and a wrong password.
    const std::vector<QStringList> cases = {
        {},
        {"address"},
        {"keys", "create"},
        {"address", "remove", file("address.dll")},
        {"address", "create", file("new.dll")},
        {"address", "create", file("new.dll"), ""},
        {"address", "create", file("address.dll"), "http://b.example/"},
        {"address", "get"},
        {"address", "get", file("address.dll"), "extra"},
        {"address", "get", file("missing.dll")},
        {"address", "get", file("other.dll")},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = runTool(arguments);
        // Every refusal exits with 2, prints nothing to standard output and exactly one line to
        // standard error that begins with the tool's name.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("corvella-release: ", 0), 0u) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
    }
    // The refused create over address.dll left its URL unchanged, and the refused creates of
    // new.dll left no file behind.
    EXPECT_EQ(std::get<std::string>(readManifestUrl(folder.file("address.dll"), password)),
              "http://a.example/");
    EXPECT_FALSE(std::filesystem::exists(folder.file("new.dll")));
}

} // namespace
} // namespace corvella::updatecheck
