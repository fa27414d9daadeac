#pragma once
// Plain values that cross the SDK's surface: aspect ratios, errors, paid values, requests.
#include <cstdint>
#include <exception>
#include <utility>
#include <string>
#include <vector>

namespace mobileads {

// An aspect ratio the publisher accepts, in whole numbers (16 × 5, 1 × 1).
struct NativeAdAspectRatio {
    int width = 1;
    int height = 1;
    float ratio() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.f; }
    bool operator==(const NativeAdAspectRatio&) const = default;
};

// What kind of immersive ad a loader asks for: a quad in the 3D world, or a rectangle of the
// screen UI.
enum class ImmersiveAdFormat { Display3D, DisplayCanvas };
const char* formatName(ImmersiveAdFormat format);

// Error codes the networks report (the same numbering the game's analytics label).
enum : int {
    ERROR_CODE_INTERNAL_ERROR = 0,
    ERROR_CODE_INVALID_REQUEST = 1,
    ERROR_CODE_NETWORK_ERROR = 2,
    ERROR_CODE_NO_FILL = 3,
};

struct LoadAdError {
    int code = ERROR_CODE_INTERNAL_ERROR;
    std::string message;
    std::string domain = "com.veldrane.mobileads";
};

enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* precisionName(AdValuePrecision precision);

// A paid event's value: micros of the currency (1 000 000 = one unit).
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    AdValuePrecision precision = AdValuePrecision::Unknown;
    // "USD 0.004200 (Estimated)"
    std::string toString() const;
};

// Targeting of one request. The house network ignores keywords; the scriptable one records them.
struct AdRequest {
    std::vector<std::string> keywords;
};

// The SDK's own failures (a destroyed ad used again, a scripted fault). Callers catch them.
class MobileAdsException : public std::exception {
public:
    explicit MobileAdsException(std::string what) : _what(std::move(what)) {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

} // namespace mobileads
