#pragma once

#include "annotate/Mosaic.h"

#include <QImage>
#include <memory>

// The mosaic of a screenshot that blurred regions are drawn from, one per editor. Making it reads
// every pixel, about 10 ms at 5K, so the editor's first frame does not wait for it: it is made
// on a worker thread once asked, and whoever needs it earlier makes it at once or waits for that
// worker. Either way it is the same mosaic with the same secret shades, so a blur looks the same
// whenever it is drawn, on the screen and in every file saved from the editor.
class PixelatedCopy {
public:
    // The mosaic of `image` in squares of `block` pixels (Renderer::pixelate).
    PixelatedCopy(const QImage& image, double block);

    // Starts making the mosaic on a worker thread unless that has begun already.
    void prepareInBackground();
    // The mosaic; made here first when it is not ready yet.
    const Mosaic& mosaic() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
