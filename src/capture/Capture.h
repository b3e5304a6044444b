#pragma once

#include "capture/CaptureFailure.h"
#include "io/FileHandle.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// Screenshots taken by the tavelin-capture tool, installed beside this program, into a new
// temporary file that the receiver of its URL owns.
namespace Capture {

struct Result {
    enum class Status { captured, cancelled, failed };
    Status status = Status::failed;
    // Present exactly when captured.
    std::optional<QUrl> file;
    // The file, opened once when the tool had ended: the user's own regular file, not a link.
    std::shared_ptr<const FileHandle> opened;
    // When failed: why, as the tool said.
    CaptureFailure failure = CaptureFailure::tool;
};

// Called exactly once: with the file when one was written (and is the user's own regular file); cancelled when the tool says the
// user cancelled; failed otherwise, with the reason the tool gave (the tool's own failure when it
// could not even start, or gave none).
// Asynchronously on the main thread when the tool ran; before the capture call returns when
// it could not start.
using Completion = std::function<void(const Result& result)>;

// The user drags out an area or clicks a window.
void interactive(Completion completion);
// The whole main display, at once.
void fullScreen(Completion completion);

}
