#pragma once
// One race entrant as the line-up and the result table show it.
#include <cstdint>
#include <string>

struct AiInfo {
    std::string name;
    std::string country;
    std::int32_t countryID = 0;  // index into BikerData's country and flag tables (0-5)
};
