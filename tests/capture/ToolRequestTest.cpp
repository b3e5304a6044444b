#include "ToolRequest.h"

#include <gtest/gtest.h>

namespace {

// The command lines the program hands the tool, and the ways a user's own call may word them.
TEST(ToolRequest, FlagsChooseTheModeAndTheLastArgumentIsThePath)
{
    const struct {
        QStringList arguments;
        CaptureMode mode;
        QString path;
    } requests[] = {
        {{"-i", "-x", "/tmp/shot.png"}, CaptureMode::interactive, "/tmp/shot.png"},
        {{"-x", "-m", "/tmp/shot.png"}, CaptureMode::mainDisplay, "/tmp/shot.png"},
        {{"-ix", "shot.png"}, CaptureMode::interactive, "shot.png"},
        {{"-xi", "shot.png"}, CaptureMode::interactive, "shot.png"},
        {{"-mx", "shot.png"}, CaptureMode::mainDisplay, "shot.png"},
        {{"shot.png"}, CaptureMode::mainDisplay, "shot.png"},
        // The path is taken as it stands: spaces, letters of any script, a dash inside.
        {{"-i", "/home/ім'я/Знімок екрана -1.png"}, CaptureMode::interactive, "/home/ім'я/Знімок екрана -1.png"},
        {{"-i", "./-shot.png"}, CaptureMode::interactive, "./-shot.png"},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.arguments.join(' ').toStdString());
        const std::optional<ToolRequest> parsed = ToolRequest::parse(request.arguments);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->mode, request.mode);
        EXPECT_EQ(parsed->path, request.path);
    }
}

// A call the tool cannot be sure of is refused rather than guessed at: a flag taken for the
// path would have the screenshot written to a file named "-i".
TEST(ToolRequest, MissingPathOrUnknownFlagIsRefused)
{
    const QStringList refused[] = {
        {},
        {""},
        {"-i"},
        {"-i", "-x"},
        {"-i", ""},
        {"shot.png", "-i"},
        {"-z", "shot.png"},
        {"-iz", "shot.png"},
        {"-", "shot.png"},
        {"i", "shot.png"},
        {"", "shot.png"},
        {"first.png", "second.png"},
        {"--interactive", "shot.png"},
    };
    for (const QStringList& arguments : refused)
        EXPECT_FALSE(ToolRequest::parse(arguments)) << arguments.join(' ').toStdString();
}

}
