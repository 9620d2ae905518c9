#pragma once

#include <QByteArray>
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

// The tools write text: on Windows their lines end in "\r\n", as every console program's do.
inline std::string withNewlineEnds(QByteArray text)
{
    return text.replace("\r\n", "\n").toStdString();
}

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
    return {process.exitCode(), withNewlineEnds(process.readAllStandardOutput()),
            withNewlineEnds(process.readAllStandardError())};
}

} // namespace corvella::testing
