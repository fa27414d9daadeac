#pragma once
#include <string>
#include <vector>

// One achievement ladder. `content` has one "(" where the shown tier's threshold goes.
struct AchievementStruct {
    int id = 0;   // achievement index + 1
    int num = 0;  // number of tiers
    std::vector<int> achieveValue;
    std::string content;
    std::vector<int> reward;  // gold per tier
};
