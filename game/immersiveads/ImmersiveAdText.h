#pragma once
// How the ad library writes values into its log lines and events.
#include <string>

namespace ImmersiveAdText {
// "True" / "False".
inline const char* Bool(bool b) { return b ? "True" : "False"; }
// At most three decimals, trailing zeros dropped ("0.###"): 2.2222 → "2.222", 3.2 → "3.2", 1 → "1".
std::string Ratio(float value);
// A float as the log lines write seconds and delays: shortest form (5 → "5", 0.1 → "0.1").
std::string Float(float value);
} // namespace ImmersiveAdText
