#pragma once
// Animates one property of its object from a start value to an end value over `duration` seconds,
// eased by `method`, once, looping or back and forth. A tween plays while it is enabled (adding
// one starts it); a one-shot tween switches itself off at the end and runs its finish handlers.
// With `ignoreTimeScale` it runs on real time and keeps moving while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace eng {

class Object;

class UITweener : public Component {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut, BackOut };
    enum class Style { Once, Loop, PingPong };

    Method method = Method::Linear;
    Style style = Style::Once;
    float duration = 1.f;
    float delay = 0.f;
    bool ignoreTimeScale = false;

    void addOnFinished(std::function<void()> handler) { _finished.push_back(std::move(handler)); }
    void clearOnFinished() { _finished.clear(); }

    // 0 at the start value, 1 at the end value (before easing).
    float tweenFactor() const { return _factor; }
    void setTweenFactor(float f);
    bool isForward() const { return _forward; }
    bool isPlaying() const { return enabled() && !_done; }

    void play(bool forward);
    void playForward() { play(true); }
    void playReverse() { play(false); }
    // Back to the start of the direction it plays in, at once (start value when forward).
    void resetToBeginning();
    // Applies the property at a factor without changing the playback.
    void sample(float factor);

    static float ease(Method method, float t);

    void onEnable() override;
    void update() override;

protected:
    // Sets the property for an eased position between the start (0) and end (1) values.
    virtual void apply(float eased) = 0;

    // What every tween's begin() does: reuses the object's tween of that kind (or adds one) and
    // plays it forward from the value `current` reads off it to `target` over `duration`, from now.
    template <class Tween, class Value, class Read>
    static Tween* beginFrom(Object& object, float duration, Value target, Read current) {
        Tween* t = object.getComponent<Tween>();
        if (!t) t = object.addComponent<Tween>();
        t->from = current(*t);
        t->to = target;
        t->duration = duration;
        t->play(true);
        t->resetToBeginning();
        return t;
    }

private:
    void finish();
    std::vector<std::function<void()>> _finished;
    float _factor = 0.f;
    bool _forward = true;
    float _delayLeft = 0.f;
    bool _done = false;
    bool _restart = true;
};

} // namespace eng
