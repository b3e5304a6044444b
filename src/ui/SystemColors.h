#pragma once

#include <QColor>

// The light-mode system colours our marks are drawn in, so a mark looks the same whichever
// desktop theme is active.
namespace SystemColors {

inline constexpr QColor red{255, 59, 48};
inline constexpr QColor orange{255, 149, 0};
inline constexpr QColor yellow{255, 204, 0};
inline constexpr QColor green{52, 199, 89};
inline constexpr QColor blue{0, 122, 255};

}
