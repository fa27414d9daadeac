#pragma once
// Reading fields of the shipped text tables: trimmed, locale-independent decimal numbers.
#include <optional>
#include <string>
#include <string_view>

namespace TableText {
std::string_view trim(std::string_view s);
// None for an empty or non-numeric field.
std::optional<float> toFloat(std::string_view field);
std::optional<int> toInt(std::string_view field);
} // namespace TableText
