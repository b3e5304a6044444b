#pragma once

#include <QUrl>
#include <functional>
#include <optional>

// Screenshots taken by the tavelin-capture tool, installed beside this program, into a new
// temporary file that the receiver of its URL owns.
namespace Capture {

// Called exactly once: with the file when one was written, without when the user cancelled
// or the tool failed. Asynchronously on the main thread when the tool ran; before the
// capture call returns when it could not even start.
using Completion = std::function<void(const std::optional<QUrl>& file)>;

// The user drags out an area or clicks a window.
void interactive(Completion completion);
// The whole main display, at once.
void fullScreen(Completion completion);

}
