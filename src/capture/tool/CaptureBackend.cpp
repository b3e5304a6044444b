/*
 * Wraps a picture as a capture result, turning a null image into the caller's failure.
 */
#include "CaptureBackend.h"

#include "io/Resolution.h"

CaptureResult CaptureResult::of(QImage image, double unit, CaptureFailure otherwise)
{
    if (image.isNull())
        return failed(otherwise);
    Resolution::setUnit(image, unit);
    return {Status::captured, std::move(image), {}, CaptureFailure::tool};
}
