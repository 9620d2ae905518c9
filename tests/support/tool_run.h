#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>
#include <string>

namespace corvella::testing {

// What one run of a command-line tool left behind.
struct ToolRun {
    int exitCode;
    std::string output;
    std::string errors;
};

// Runs a built tool to its end with one setting added to the environment.
inline ToolRun runTool(const QString& program, const QStringList& arguments, const QString& setting,
                       const QString& value)
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(setting, value);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace corvella::testing
