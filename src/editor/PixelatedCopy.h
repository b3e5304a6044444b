#pragma once

#include <QImage>
#include <memory>

// The pixelated copy of a screenshot that blurred regions are cut from. Making it takes tens of
// milliseconds at 5K, so the editor's first frame does not wait for it: it is made on a worker
// thread once asked, and whoever needs it earlier makes it at once or waits for that worker.
// Either way it is the same copy, so a blur looks the same whenever it is drawn.
class PixelatedCopy {
public:
    // The copy of `image` in squares of `block` pixels (Renderer::pixelate).
    PixelatedCopy(const QImage& image, double block);

    // Starts making the copy on a worker thread unless that has begun already.
    void prepareInBackground();
    // The copy; made here first when it is not ready yet.
    const QImage& image() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
