/*
 * Maps aspect presets to sizes, ratios and labels, and maps a measured ratio back to a label. The
 * two parallel tables are indexed by the preset's integer value, and GetSize is the bounds-checked
 * way into them. DedupPresets is the common first step for lists: ToApiList and
 * OrderByScreenProximity both go through it, so neither returns an empty list. In the other
 * direction LabelFromAspectRatio finds the nearest preset, then lets FirstMatchingPreferredLabel
 * replace it with a requested label that fits equally well.
 */
#include "game/immersiveads/ImmersiveAdAspectRatios.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

// Row i belongs to the preset with integer value i and to DisplayNames[i]. Inserting or moving a
// row changes what existing presets mean unless all three change together.
const std::array<std::pair<int, int>, ImmersiveAdAspectRatios::COUNT> ImmersiveAdAspectRatios::Presets = {{
    {6, 5}, {1, 2}, {1, 1}, {32, 5}, {16, 5}, {364, 45}, {4, 5}, {97, 25}, {19, 10}, {39, 5}, {32, 10},
}};

const std::array<const char*, ImmersiveAdAspectRatios::COUNT> ImmersiveAdAspectRatios::DisplayNames = {
    "6:5", "1:2", "1:1", "32:5", "16:5", "364:45", "4:5", "97:25", "19:10", "39:5", "32:10",
};

std::pair<int, int> ImmersiveAdAspectRatios::GetSize(int index) {
    if (index < 0 || index >= COUNT) {
        eng::Log::warning(fmt::format("[ImmersiveAdAspectRatios] 无效索引 {}，回退 1:1 (index=2)。", index));
        return {1, 1};
    }
    return Presets[static_cast<size_t>(index)];
}

std::pair<int, int> ImmersiveAdAspectRatios::GetSize(ImmersiveAdAspectRatioPreset preset) {
    return GetSize(static_cast<int>(preset));
}

float ImmersiveAdAspectRatios::GetAspect(ImmersiveAdAspectRatioPreset preset) {
    auto [w, h] = GetSize(preset);
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
}

mobileads::NativeAdAspectRatio ImmersiveAdAspectRatios::ToApi(int index) {
    auto [w, h] = GetSize(index);
    return {w, h};
}

mobileads::NativeAdAspectRatio ImmersiveAdAspectRatios::ToApi(ImmersiveAdAspectRatioPreset preset) {
    return ToApi(static_cast<int>(preset));
}

std::vector<mobileads::NativeAdAspectRatio> ImmersiveAdAspectRatios::ToApiList(const std::vector<ImmersiveAdAspectRatioPreset>& presets) {
    std::vector<mobileads::NativeAdAspectRatio> out;
    for (auto p : DedupPresets(presets)) out.push_back(ToApi(p));
    return out;
}

// Keeps the first occurrence: {16:5, 1:1, 16:5} becomes {16:5, 1:1}. The result has at least one
// entry, which callers that index it or divide by its size rely on.
std::vector<ImmersiveAdAspectRatioPreset> ImmersiveAdAspectRatios::DedupPresets(const std::vector<ImmersiveAdAspectRatioPreset>& presets) {
    std::vector<ImmersiveAdAspectRatioPreset> out;
    for (auto p : presets)
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    if (out.empty()) out.push_back(ImmersiveAdAspectRatioPreset::Ratio1x1);
    return out;
}

// Sorts by absolute distance to the screen's ratio. For a screen of 2.0, the list 1:1, 16:5, 19:10
// has distances 1.0, 1.2 and 0.1 and becomes 19:10, 1:1, 16:5. A non-positive screen ratio keeps
// the configured order.
std::vector<ImmersiveAdAspectRatioPreset> ImmersiveAdAspectRatios::OrderByScreenProximity(
    const std::vector<ImmersiveAdAspectRatioPreset>& presets, float screenAspect) {
    auto list = DedupPresets(presets);
    if (screenAspect <= 0.f) return list;
    // stable_sort keeps list order for equal distances.
    std::stable_sort(list.begin(), list.end(), [screenAspect](auto a, auto b) {
        return std::abs(GetAspect(a) - screenAspect) < std::abs(GetAspect(b) - screenAspect);
    });
    return list;
}

float ImmersiveAdAspectRatios::CurrentScreenAspect() {
    eng::Engine* e = eng::Engine::current();
    if (!e) return 1.f;
    const auto& s = e->systemInfo();
    return s.screenHeight > 0 ? static_cast<float>(s.screenWidth) / static_cast<float>(s.screenHeight) : 1.f;
}

std::string ImmersiveAdAspectRatios::Label(ImmersiveAdAspectRatioPreset preset) {
    auto [w, h] = GetSize(preset);
    return fmt::format("{}:{}", w, h);
}

namespace {
bool parseInt32(const std::string& text, int& out) {
    // An optional sign and surrounding blanks, like the platform's integer parse.
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    std::string t = text.substr(b, e - b + 1);
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i >= t.size()) return false;
    // strtoll would stop quietly at the first bad character, so "5x" has to be rejected here.
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would look
    // like a failure.
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
} // namespace

// Blanks around either number are accepted, and "1:2:3" fails because "2:3" is not a number. A
// right side of zero or less is refused before the division; the left side may be zero or
// negative. On failure ratio is 0.
bool ImmersiveAdAspectRatios::TryParseLabelRatio(const std::optional<std::string>& label, float& ratio) {
    ratio = 0.f;
    if (!label || label->empty()) return false;
    const std::string& s = *label;
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0 || colon == s.size() - 1) return false;
    int left = 0, right = 0;
    if (!parseInt32(s.substr(0, colon), left) || !parseInt32(s.substr(colon + 1), right)) return false;
    if (right <= 0) return false;
    ratio = static_cast<float>(left) / static_cast<float>(right);
    return true;
}

std::optional<std::string> ImmersiveAdAspectRatios::FirstMatchingPreferredLabel(float aspectRatio,
                                                                                const std::optional<std::string>& preferredLabels,
                                                                                float maxDiff) {
    if (aspectRatio <= 0.f || maxDiff < 0.f || !preferredLabels || preferredLabels->empty()) return std::nullopt;
    const std::string& all = *preferredLabels;
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        std::string piece = trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        float r = 0.f;
        // The small slack absorbs float rounding when a label is exactly maxDiff away. Pieces that
        // do not parse are skipped, and the first match in list order wins, not the closest.
        if (TryParseLabelRatio(piece, r) && std::abs(r - aspectRatio) <= maxDiff + 0.0001f) return piece;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return std::nullopt;
}

std::optional<std::string> ImmersiveAdAspectRatios::LabelFromAspectRatio(float aspectRatio,
                                                                         const std::optional<std::string>& preferredLabels) {
    if (aspectRatio <= 0.f) return std::nullopt;
    int best = FALLBACK_INDEX;
    float bestDiff = FLT_MAX;
    for (int i = 0; i < COUNT; ++i) {
        auto [w, h] = Presets[static_cast<size_t>(i)];
        if (h <= 0) continue;
        float diff = std::abs(static_cast<float>(w) / static_cast<float>(h) - aspectRatio);
        // The strict comparison keeps the earlier row on a tie. A ratio of 3.2 fits 16:5 and 32:10
        // equally, so 16:5 is best, yet a preferred list of "32:10" still returns "32:10" because
        // its difference is within bestDiff.
        if (diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    auto label = FirstMatchingPreferredLabel(aspectRatio, preferredLabels, bestDiff);
    if (!label || label->empty()) return std::string(DisplayNames[static_cast<size_t>(best)]);
    return label;
}
