#pragma once
// The game's icon, drawn by code at any size: a dark rounded tile in the menu's colours with an
// orange wheel leaning into a turn and speed streaks behind it. The window uses it at run time
// and the build writes it as the desktop's PNG icons.
#include <cstdint>
#include <vector>

namespace GameIcon {

// `size` x `size` RGBA pixels, rows from the top; sizes below 8 are drawn at 8.
std::vector<std::uint8_t> draw(int size);

} // namespace GameIcon
