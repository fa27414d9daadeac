/*
 * Formats floats as text for log lines and events, independently of any state.
 */
#include "game/immersiveads/ImmersiveAdText.h"

#include <fmt/format.h>

namespace ImmersiveAdText {

std::string Ratio(float value) {
    std::string s = fmt::format("{:.3f}", value);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0001 rounds to "-0.000" and would otherwise print as "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string Float(float value) { return fmt::format("{}", value); }

} // namespace ImmersiveAdText
