#pragma once
// Draws a loading screen on the UI toolkit: the track picture in its frame, the rule text, the
// spinner and the percentage, from the state of the Loading or FakeLoading component beside it.
#include "engine/core/Component.h"

namespace eng {
class UILabel;
class UISprite;
class UITexture;
class Object;
} // namespace eng
struct LoadingScreenState;
class FakeLoading;

class LoadingView : public eng::Component {
public:
    // The screen state to draw (owned by the loading component on the same object).
    const LoadingScreenState* state = nullptr;
    // The continuation screen of a scene that is entered through "Loading" (the menu, the race):
    // a "FakeLoading" object, drawn unless nobody looks (headless races).
    static FakeLoading* createContinuation(bool drawn);
    void start() override;
    void lateUpdate() override;

private:
    eng::Object* _root = nullptr;
    eng::UITexture* _picture = nullptr;
    eng::UISprite* _frame = nullptr;
    eng::UISprite* _spinner = nullptr;
    eng::UILabel* _progress = nullptr;
    eng::UILabel* _description = nullptr;
    bool _built = false;
};
