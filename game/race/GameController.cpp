#include "game/race/GameController.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

GameController* GameController::instance = nullptr;
bool GameController::debugMode = true;
int GameController::endCount = 0;
double GameController::startTime = 0.0;

int GameController::generateAIid(int levelID) {
    int v = static_cast<int>(std::ceil(levelID / 4.0)) - 1;
    return std::max(0, std::min(9, v));
}

std::vector<int> GameController::makeAiColors(int c) {
    std::vector<int> list;
    list.push_back(c < 1 ? c + 1 : c - 1);
    for (int n = 0; n < 3; ++n) {
        int pick;
        do {
            pick = eng::Random::range(0, 5);
        } while (pick == c || std::find(list.begin(), list.end(), pick) != list.end());
        list.push_back(pick);
    }
    list.push_back(list.front());
    return list;
}

void GameController::rankFromProgress(std::array<float, SLOT_COUNT>& p, std::array<bool, SLOT_COUNT>& hasFraction,
                                      const std::function<float(int)>& fraction, std::array<int, SLOT_COUNT>& ranks) {
    // Ties are refined pairwise in slot order against the values as they stand, so a third bike
    // level with two already-refined ones keeps its whole count.
    for (int a = 0; a < SLOT_COUNT; ++a)
        for (int b = a + 1; b < SLOT_COUNT; ++b) {
            if (std::fabs(p[a] - p[b]) >= 0.01f) continue;
            if (!hasFraction[a]) {
                p[a] += fraction(a);
                hasFraction[a] = true;
            }
            if (!hasFraction[b]) {
                p[b] += fraction(b);
                hasFraction[b] = true;
            }
        }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        int r = 1;
        for (int j = 0; j < SLOT_COUNT; ++j)
            if (j != i && p[j] > p[i]) ++r;
        ranks[i] = r;
    }
}
