/*
 * Turns one raw table field into a number: both parsers trim first, then accept the field only
 * when the whole of it is a number in range.
 */
#include "game/gamedata/TableText.h"

#include <charconv>

namespace TableText {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::optional<float> toFloat(std::string_view field) {
    field = trim(field);
    if (field.empty()) return std::nullopt;
    // std::from_chars rejects a leading plus sign, so "+5" has to lose it first.
    if (field.front() == '+') field.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The end check refuses partly numeric text: "12abc" stops at "a" and gives none instead of
    // 12.
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return v;
}

std::optional<int> toInt(std::string_view field) {
    field = trim(field);
    if (field.empty()) return std::nullopt;
    if (field.front() == '+') field.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return v;
}

} // namespace TableText
