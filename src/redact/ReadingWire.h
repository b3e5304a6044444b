#pragma once

#include "redact/ReadingFailure.h"
#include "redact/TextRecognizer.h"

#include <QByteArray>
#include <QImage>
#include <chrono>
#include <optional>
#include <variant>

// How the program and its reader (the tavelin-reader program) talk over a socket: the program
// sends an image, the reader answers with the lines it read or why it could read none. Each
// message is one frame: its byte count, then its bytes.
namespace ReadingWire {

using Answer = std::variant<QList<RecognizedLine>, ReadingFailure>;

// An image to read and its pixels per point, as the program's loader found them.
struct Page {
    QImage image;
    double unit = 1;
};

QByteArray imageMessage(const QImage& image, double unit);
// The page of a message; none when the message is not a well-formed image with a unit of at
// least 1.
std::optional<Page> pageOf(const QByteArray& message);

QByteArray answerMessage(const Answer& answer);
// The answer of a message; a message that is not a well-formed answer counts as a reader that
// stopped halfway.
Answer answerOf(const QByteArray& message);

// Writes one frame to `socket`; false when the other end is gone.
bool send(int socket, const QByteArray& message);

// Reads one frame from `socket`, waiting until `deadline` at most (none: as long as it takes).
// None when the other end closed, the frame is malformed or larger than `largest`, or the
// deadline passed (then `timedOut` is set).
std::optional<QByteArray> receive(int socket, std::optional<std::chrono::steady_clock::time_point> deadline, qsizetype largest,
                                  bool* timedOut = nullptr);

}
