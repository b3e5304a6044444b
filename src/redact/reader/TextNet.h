#pragma once

#include <QByteArray>
#include <memory>

// The text detector's network (a DB text-detection model run through OpenCV DNN).
class TextNet {
public:
    // The model in `model` ready to run, or null when those bytes are not a model OpenCV can
    // run. One loaded model runs at one input size only.
    static std::unique_ptr<TextNet> load(const QByteArray& model);
    ~TextNet();

    // Runs the model on `planes` (three planes of `width` × `height` floats, normalised as the
    // model was trained) and writes the text probability of each input pixel to `map`
    // (`width` × `height` floats). False when the model failed or answered in another shape.
    bool run(const float* planes, int width, int height, float* map);

private:
    struct Held;
    explicit TextNet(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};
