#include "redact/reader/TextNet.h"

#include "system/HugePageMapping.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// OpenCV's workers wait for work by spinning between the net's layers: on 15 cores a detection
// took half again the processor time that four threads take, for a sixth of its wall time.
constexpr int detectionThreads = 4;

// A net sets up its layers' buffers, some 150 MB for a 1440 × 900 screen, on its first run, and
// the first touch of each small page of them faults: on a virtual machine the first detection
// of a session took some 180 ms longer for it. Buffers of a huge page or more are mapped in huge
// pages instead, which fault once every 2 MB; smaller ones, and memory the caller brings, are
// left to OpenCV's own allocator.
class HugePageAllocator final : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        // Rows packed one after the other, as OpenCV's own allocator lays them out.
        std::vector<std::size_t> steps(static_cast<std::size_t>(dims));
        std::size_t bytes = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            steps[std::size_t(i)] = bytes;
            bytes *= std::size_t(sizes[i]);
        }
        if (data || bytes < HugePages::size)
            return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data, step, flags, usage);
        const HugePages::Mapping mapping = HugePages::map(bytes);
        if (!mapping.first)
            throw std::bad_alloc();
        HugePages::advise(mapping.first, bytes);
        if (step)
            std::copy(steps.begin(), steps.end(), step);
        auto* held = new cv::UMatData(this);
        held->data = held->origdata = mapping.first;
        held->size = bytes;
        held->handle = new HugePages::Mapping(mapping);
        return held;
    }

    bool allocate(cv::UMatData* held, cv::AccessFlag, cv::UMatUsageFlags) const override { return held != nullptr; }

    void deallocate(cv::UMatData* held) const override
    {
        if (!held)
            return;
        const auto* mapping = static_cast<HugePages::Mapping*>(held->handle);
        HugePages::unmap(*mapping);
        delete mapping;
        delete held;
    }
};

}

struct TextNet::Held {
    cv::dnn::Net net;
};

TextNet::TextNet(std::unique_ptr<Held> held)
    : m_held(std::move(held))
{
}

TextNet::~TextNet() = default;

std::unique_ptr<TextNet> TextNet::load(const QByteArray& model)
{
    // Only the reader uses OpenCV.
    static HugePageAllocator allocator;
    cv::Mat::setDefaultAllocator(&allocator);
    cv::setNumThreads(std::min(detectionThreads, cv::getNumberOfCPUs()));
    try {
        const std::vector<uchar> bytes(model.begin(), model.end());
        auto held = std::make_unique<Held>(Held{cv::dnn::readNetFromONNX(bytes)});
        if (held->net.empty())
            return nullptr;
        return std::unique_ptr<TextNet>(new TextNet(std::move(held)));
    } catch (const cv::Exception&) {
        return nullptr;
    }
}

bool TextNet::run(const float* planes, int width, int height, float* map)
{
    const int inputShape[] = {1, 3, height, width};
    try {
        m_held->net.setInput(cv::Mat(4, inputShape, CV_32F, const_cast<float*>(planes)));
        const cv::Mat output = m_held->net.forward();
        if (output.dims != 4 || output.size[2] != height || output.size[3] != width || !output.isContinuous())
            return false;
        const float* probabilities = output.ptr<float>();
        std::copy(probabilities, probabilities + std::size_t(width) * std::size_t(height), map);
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}
