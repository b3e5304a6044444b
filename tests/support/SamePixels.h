#pragma once

#include <QImage>
#include <gtest/gtest.h>

// Same size and pixels; says where they differ.
testing::AssertionResult samePixels(const QImage& actual, const QImage& expected);
