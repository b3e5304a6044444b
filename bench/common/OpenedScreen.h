#pragma once

#include "io/ImageLoader.h"

#include <QString>
#include <QUrl>

// A screenshot file as the editor opens it: its pixels and the unit its loader found; a null
// image when it cannot be read.
inline LoadedImage openedScreen(const QString& path)
{
    const LoadResult result = ImageLoader::load(QUrl::fromLocalFile(path));
    const auto* loaded = std::get_if<LoadedImage>(&result);
    return loaded ? *loaded : LoadedImage{};
}
