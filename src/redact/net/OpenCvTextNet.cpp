/*
 * Runs an ONNX network through OpenCV behind three C functions: loading hands out a heap-allocated
 * net as an opaque pointer, which the caller passes to each run and finally to the free function.
 * OpenCV's exceptions end here as null or false.
 */
#include "redact/net/TextNet.h"

#include <opencv2/dnn.hpp>

#include <algorithm>
#include <vector>

extern "C" {

__attribute__((visibility("default"))) void* tavelinTextNetLoad(const unsigned char* model, std::size_t size)
{
    try {
        const std::vector<uchar> bytes(model, model + size);
        auto net = std::make_unique<cv::dnn::Net>(cv::dnn::readNetFromONNX(bytes));
        return net->empty() ? nullptr : net.release();
    } catch (const cv::Exception&) {
        return nullptr;
    }
}

__attribute__((visibility("default"))) bool tavelinTextNetRun(void* net, const float* planes, int width, int height,
                                                               float* map)
{
    auto& model = *static_cast<cv::dnn::Net*>(net);
    const int inputShape[] = {1, 3, height, width};
    try {
        // The Mat wraps the caller's floats without copying them; its constructor takes a
        // non-const pointer, hence the cast.
        model.setInput(cv::Mat(4, inputShape, CV_32F, const_cast<float*>(planes)));
        const cv::Mat output = model.forward();
        // The copy below takes the first width × height floats in one run, so rows must be gapless
        // and of the input's size.
        if (output.dims != 4 || output.size[2] != height || output.size[3] != width || !output.isContinuous())
            return false;
        const float* probabilities = output.ptr<float>();
        std::copy(probabilities, probabilities + std::size_t(width) * std::size_t(height), map);
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

__attribute__((visibility("default"))) void tavelinTextNetFree(void* net)
{
    delete static_cast<cv::dnn::Net*>(net);
}

}
