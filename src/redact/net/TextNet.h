#pragma once

#include <cstddef>

// The text detector's network lives in a module of its own, loaded on the first auto-blur: the
// inference library and everything it pulls in cost several megabytes of every idle program
// the moment they are loaded. The module speaks plain C, so nothing of either side's C++
// crosses between them.
extern "C" {

// The model in `model` ready to run, or null when those bytes are not a model the module can
// run. One loaded model runs at one input size only.
using TextNetLoad = void* (*)(const unsigned char* model, std::size_t size);

// Runs the model on `planes` (three planes of `width` × `height` floats, normalised as the
// model was trained) and writes the text probability of each input pixel to `map`
// (`width` × `height` floats). False when the model failed or answered in another shape.
using TextNetRun = bool (*)(void* net, const float* planes, int width, int height, float* map);

using TextNetFree = void (*)(void* net);

}

namespace TextNet {

inline constexpr const char* loadName = "tavelinTextNetLoad";
inline constexpr const char* runName = "tavelinTextNetRun";
inline constexpr const char* freeName = "tavelinTextNetFree";

}
