/*
 * Turns ad formats, precisions and paid values into text, with Display3D and Unknown as the
 * fallbacks for other values.
 */
#include "sdk/mobileads/AdTypes.h"

#include <fmt/format.h>

namespace mobileads {

const char* formatName(ImmersiveAdFormat format) {
    return format == ImmersiveAdFormat::DisplayCanvas ? "DisplayCanvas" : "Display3D";
}

const char* precisionName(AdValuePrecision precision) {
    switch (precision) {
    case AdValuePrecision::Estimated: return "Estimated";
    case AdValuePrecision::PublisherProvided: return "PublisherProvided";
    case AdValuePrecision::Precise: return "Precise";
    default: return "Unknown";
    }
}

// Six decimals keep single micros visible: 4200 micros in USD print as 0.004200.
std::string AdValue::toString() const {
    return fmt::format("{} {:.6f} ({})", currencyCode, static_cast<double>(valueMicros) / 1e6, precisionName(precision));
}

} // namespace mobileads
