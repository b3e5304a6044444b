/*
 * Turns an image into the rectangles that hide its sensitive text. A recogniser yields lines of
 * text, the patterns pick character ranges out of each line, and each range becomes a padded box
 * on the image; overlapping boxes are then fused. Both detect overloads share these steps and
 * differ in where the lines come from: the recogniser passed in, or the shared reader process,
 * whose failure is handed on instead of a list. The asynchronous entry runs the reader variant on
 * a pool thread and posts its result to the application object's thread.
 */
#include "redact/AutoRedact.h"

#include "redact/ReaderProcess.h"
#include "redact/TextRecognizer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThreadPool>

namespace AutoRedact {

namespace {

// Compiled once and only read afterwards, so every thread may match with them.
const QList<QRegularExpression>& patterns()
{
    // Initialisation of a local static runs once even when several threads arrive together, so no
    // lock is needed here.
    static const QList<QRegularExpression> compiled = [] {
        const QString texts[] = {
            QStringLiteral(u"[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}"),
            QStringLiteral(u"\\b\\d{3}-\\d{3}-\\d{4}\\b"),
            QStringLiteral(u"\\+?\\d[\\d ()\\-]{8,}\\d"),
            QStringLiteral(u"(?:[$€£₴]\\s?\\d[\\d\\s.,]*\\d|\\d[\\d\\s.,]*\\s?(?:грн|₴|\\$|€|£|USD|UAH|EUR|PLN|zł))"),
            QStringLiteral(u"\\b\\d{6,}\\b"),
        };
        // Unicode properties make \d, \s and \b take every script's digits, blanks and letters.
        const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
        QList<QRegularExpression> list;
        for (const QString& text : texts) {
            QRegularExpression pattern(text, options);
            if (!pattern.isValid())
                continue;
            pattern.optimize();
            list << pattern;
        }
        return list;
    }();
    return compiled;
}

// Blur margins proportional to the text's height, horizontally too.
QRectF padded(const QRectF& box)
{
    // A box at (100, 50), 80 wide and 20 high, becomes (95, 46), 90 by 28. Nothing clips the
    // result, so a box at the image's edge may reach past it.
    const double h = box.height();
    return QRectF(box.x() - 0.25 * h, box.y() - 0.2 * h, box.width() + 0.5 * h, 1.4 * h);
}

QList<QRectF> matchedBoxes(const QList<RecognizedLine>& lines)
{
    QList<QRectF> boxes;
    for (const RecognizedLine& line : lines) {
        for (const TextRange& range : sensitiveRanges(line.text)) {
            // A range the line has no box for adds nothing.
            if (const auto box = line.boundingBox(range.start, range.length))
                boxes << padded(*box);
        }
    }
    return boxes;
}

// Fuses every group of intersecting rectangles into their union; a grown rectangle is checked
// against the merged ones from the start again.
QList<QRectF> merged(const QList<QRectF>& boxes)
{
    QList<QRectF> result;
    for (const QRectF& box : boxes) {
        QRectF current = box;
        for (qsizetype i = 0; i < result.size();) {
            if (result[i].intersects(current)) {
                current = current.united(result.takeAt(i));
                // The grown rectangle may now touch ones already passed over. Each fusion shortens
                // the list, so the restarts end.
                i = 0;
            } else {
                ++i;
            }
        }
        result << current;
    }
    return result;
}

}

QList<TextRange> sensitiveRanges(const QString& line)
{
    QList<TextRange> ranges;
    for (const QRegularExpression& pattern : patterns()) {
        auto matches = pattern.globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Patterns may overlap: 555-123-4567 matches both the 3-3-4 and the phone pattern and
            // is listed twice; merged() later fuses the boxes.
            ranges << TextRange{match.capturedStart(), match.capturedLength()};
        }
    }
    return ranges;
}

QList<QRectF> detect(const QImage& image, double unit, const TextRecognizer& recognizer)
{
    if (image.isNull())
        return {};
    return merged(matchedBoxes(recognizer.recognize(image, unit)));
}

Result detect(const QImage& image, double unit)
{
    // A null image counts as read with nothing found, not as a failure, and the reader is not
    // asked.
    if (image.isNull())
        return QList<QRectF>{};
    const ReadingWire::Answer read = ReaderProcess::shared().read(image, unit);
    if (const auto* failure = std::get_if<ReadingFailure>(&read))
        return *failure;
    return merged(matchedBoxes(std::get<QList<RecognizedLine>>(read)));
}

void detectAsync(const QImage& image, double unit, std::function<void(Result)> completion)
{
    // The lambda keeps its own QImage, so the caller's may go away meanwhile; it is mutable so
    // that the completion can be moved onward.
    QThreadPool::globalInstance()->start([image, unit, completion = std::move(completion)]() mutable {
        Result found = detect(image, unit);
        QMetaObject::invokeMethod(
            qApp, [found = std::move(found), completion = std::move(completion)] { completion(found); },
            Qt::QueuedConnection);
    });
}

}
