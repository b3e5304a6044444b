#include "editor/PixelatedCopy.h"

#include "annotate/Renderer.h"

#include <QMutex>
#include <QThreadPool>
#include <atomic>

// Shared with the worker, which may outlive the editor.
struct PixelatedCopy::State {
    QMutex mutex;
    QImage source; // released once the mosaic is made
    double block = 1;
    Mosaic mosaic;
    std::atomic<bool> made = false;
    std::atomic<bool> started = false;

    void make()
    {
        const QMutexLocker lock(&mutex);
        if (made)
            return;
        mosaic = Renderer::pixelate(source, block);
        source = QImage();
        made = true;
    }
};

PixelatedCopy::PixelatedCopy(const QImage& image, double block)
    : m_state(std::make_shared<State>())
{
    m_state->source = image;
    m_state->block = block;
}

void PixelatedCopy::prepareInBackground()
{
    if (m_state->started.exchange(true) || m_state->made)
        return;
    QThreadPool::globalInstance()->start([state = m_state] { state->make(); });
}

const Mosaic& PixelatedCopy::mosaic() const
{
    // Once made, the mosaic never changes again and is read without the lock.
    if (!m_state->made)
        m_state->make();
    return m_state->mosaic;
}
