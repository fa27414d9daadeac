#pragma once
// Put on the container of a scroll view's items (a grid under the content): when a drag ends
// the list glides until the item nearest the viewport's centre sits in the middle, and
// centerOn() brings any item there. Switched off, the list scrolls freely.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>

namespace eng {

class Object;
class UIScrollView;

class UICenterOnChild : public Component {
public:
    float springStrength = 10.f;   // per second, real time
    std::function<void(Object*)> onCenter;

    // Glides (or, with instant, jumps) so that `child` is centred.
    void centerOn(Object& child, bool instant = false);
    // Centres the item nearest the viewport's middle.
    void recenter();
    Object* centeredObject() const { return _centered; }

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    UIScrollView* scrollView();
    Vec2 offsetTo(Object& child);

    UIScrollView* _scroll = nullptr;
    Object* _centered = nullptr;
    Object* _target = nullptr;
};

} // namespace eng
