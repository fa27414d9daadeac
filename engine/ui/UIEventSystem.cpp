/*
 * Once per frame process() reads the touches, or the mouse when there are none, and passes each
 * pointer to handlePointer(), which keeps its press in EngineState until release. raycast() finds
 * the widget hit, and send() calls the receivers on its object. Pointer state is kept per engine,
 * while the current event, the last press and the drag threshold are shared by all engines.
 * Objects remembered between frames go through Ref, because handlers may destroy them.
 */
#include "engine/ui/UIEventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"

#include <cmath>
#include <functional>
#include <map>

namespace eng::UIEventSystem {
namespace {

// An object held across frames: the pointer alone may dangle, so its id confirms it.
struct Ref {
    Object* object = nullptr;
    unsigned long long id = 0;
    void set(Object* o) {
        object = o;
        id = o ? o->id() : 0;
    }
    // isAlive() is asked before the id is read, so a dead object is not touched. The id then
    // rejects a new object that was given the same address.
    Object* get(const Engine& e) const { return object && e.isAlive(object) && object->id() == id ? object : nullptr; }
};

struct Pointer {
    Ref pressed;
    Ref scroll;              // the scroll view's object once it took the drag
    Vec2 lastPosition{0.f};
    float travelled = 0.f;
    bool dragStarted = false;
    bool down = false;
};

// lastFrame starts at -1 so that frame 0 is still processed.
struct EngineState {
    long long lastFrame = -1;
    std::map<int, Pointer> pointers;
    Ref hovered;
    bool consumed = false;
};

struct State {
    std::map<const Engine*, EngineState> engines;
    float threshold = 12.f;
    Object* current = nullptr;
    int currentPointer = -1;
    Vec2 currentPos{0.f};
    Vec2 lastPress{0.f};
    Object* hoveredNow = nullptr;
};
State& st() {
    static State s;
    return s;
}

// Delivery can nest when a handler causes another event, so the previous object, pointer and
// position are saved and restored around the calls.
void send(Object* target, int pointer, Vec2 pos, const std::function<void(UIEventReceiver&)>& fn) {
    if (!target) return;
    State& s = st();
    Object* prevObj = s.current;
    int prevPointer = s.currentPointer;
    Vec2 prevPos = s.currentPos;
    s.current = target;
    s.currentPointer = pointer;
    s.currentPos = pos;
    // A handler may add components; walk a copy of the list.
    std::vector<Component*> comps;
    for (auto& c : target->components()) comps.push_back(c.get());
    for (Component* c : comps) {
        // Checked for each component at its turn, since an earlier receiver may have disabled or
        // destroyed it.
        if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<UIEventReceiver*>(c)) fn(*r);
    }
    s.current = prevObj;
    s.currentPointer = prevPointer;
    s.currentPos = prevPos;
}

bool isSelfOrDescendant(Object* o, Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

UIScrollView* scrollViewAbove(Object* o) {
    for (; o; o = o->parent())
        if (auto* sv = o->getComponent<UIScrollView>(); sv && sv->isActiveAndEnabled()) return sv;
    return nullptr;
}

struct PointerFrame {
    int id;
    Vec2 position;
    bool pressed, released, held;
};

// Handles one pointer for one frame in the order press, move, release. The press and the release
// may fall in the same frame, and then both are delivered in this call.
void handlePointer(Engine& e, EngineState& es, const PointerFrame& f) {
    State& s = st();
    Pointer& p = es.pointers[f.id];
    if (f.pressed) {
        UIWidget* hit = raycast(e, f.position);
        // A new press drops whatever was left of an earlier one. A press that hits no widget is
        // still tracked as down, but with no pressed object it produces no drag or click.
        p = Pointer{};
        p.down = true;
        p.lastPosition = f.position;
        s.lastPress = f.position;
        if (hit) {
            es.consumed = true;
            p.pressed.set(&hit->object());
            send(&hit->object(), f.id, f.position, [](UIEventReceiver& r) { r.onPress(true); });
        }
    }
    // The lookup above created an entry even for a pointer that never went down here, so it is
    // removed again.
    if (!p.down) {
        es.pointers.erase(f.id);
        return;
    }
    // Looked up again after the press was delivered, because a handler may have destroyed the
    // object.
    Object* pressed = p.pressed.get(e);
    Vec2 delta = f.position - p.lastPosition;
    p.lastPosition = f.position;
    if (delta != Vec2(0.f) && pressed) {
        // Adds up the path length, not the distance from the start. With the threshold at 12 and
        // moves of 5 pixels the sums are 5, 10 and 15, so a scroll view takes over on the third
        // move. The widget has by then had a drag start and two drags, and the scroll view gets
        // only the third delta.
        p.travelled += glm::length(delta);
        Object* scrollObj = p.scroll.get(e);
        if (!scrollObj && p.travelled > s.threshold) {
            if (UIScrollView* sv = scrollViewAbove(pressed); sv && sv->canMove()) {
                // The scroll view takes over: the widget under the finger lets go and gets no click.
                scrollObj = &sv->object();
                p.scroll.set(scrollObj);
                // When the press was on the scroll view's own object, it is not told of a release
                // here.
                if (pressed != scrollObj) {
                    send(pressed, f.id, f.position, [](UIEventReceiver& r) { r.onPress(false); });
                    if (p.dragStarted) send(pressed, f.id, f.position, [](UIEventReceiver& r) { r.onDragEnd(); });
                }
                sv->beginDrag();
            }
        }
        if (scrollObj) {
            if (auto* sv = scrollObj->getComponent<UIScrollView>()) sv->drag(delta);
        } else {
            if (!p.dragStarted) {
                p.dragStarted = true;
                send(pressed, f.id, f.position, [](UIEventReceiver& r) { r.onDragStart(); });
            }
            send(pressed, f.id, f.position, [delta](UIEventReceiver& r) { r.onDrag(delta); });
        }
    }
    if (f.released) {
        p.down = false;
        Object* scrollObj = p.scroll.get(e);
        // Once a scroll view owns the drag, the pressed widget was already released, so only the
        // scroll view is told.
        if (scrollObj) {
            if (auto* sv = scrollObj->getComponent<UIScrollView>()) sv->endDrag();
        } else if (pressed) {
            send(pressed, f.id, f.position, [](UIEventReceiver& r) { r.onPress(false); });
            if (p.dragStarted) send(pressed, f.id, f.position, [](UIEventReceiver& r) { r.onDragEnd(); });
            UIWidget* under = raycast(e, f.position);
            // A click needs the release to land on the pressed object or on something below it in
            // the hierarchy, such as a label inside a button. Releasing on its parent does not
            // count.
            if (under && isSelfOrDescendant(&under->object(), pressed))
                send(pressed, f.id, f.position, [](UIEventReceiver& r) { r.onClick(); });
        }
        es.pointers.erase(f.id);
    }
}

} // namespace

void process(Engine& e) {
    EngineState& es = st().engines[&e];
    long long frame = e.time().frameCount();
    // Several roots may call this in one frame; a second pass would deliver presses twice.
    if (es.lastFrame == frame) return;
    es.lastFrame = frame;
    es.consumed = false;

    const auto& touches = Input::touches();
    if (!touches.empty()) {
        for (const Touch& t : touches) {
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            handlePointer(e, es, {t.fingerId, t.position, t.phase == TouchPhase::Began, ended, !ended});
        }
    } else {
        Vec2 m = Input::mousePosition();
        bool down = Input::getMouseButtonDown(0), up = Input::getMouseButtonUp(0), held = Input::getMouseButton(0);
        // The mouse uses pointer id -1. An entry under that id keeps the call going when no button
        // is reported, so a press in progress is still followed.
        if (down || up || held || es.pointers.count(-1)) handlePointer(e, es, {-1, m, down, up, held});
        // A press whose release was missed (focus lost) ends when the button is seen up.
        if (!held && !up && es.pointers.count(-1) && !down) handlePointer(e, es, {-1, m, false, true, false});

        UIWidget* over = raycast(e, m);
        Object* now = over ? &over->object() : nullptr;
        Object* before = es.hovered.get(e);
        // Hover events are sent only on a change, the old object before the new one. Either may be
        // null, which send() ignores.
        if (now != before) {
            send(before, -1, m, [](UIEventReceiver& r) { r.onHover(false); });
            send(now, -1, m, [](UIEventReceiver& r) { r.onHover(true); });
            es.hovered.set(now);
        }
        st().hoveredNow = now;
        if (float wheel = Input::mouseScrollDelta(); wheel != 0.f && now) {
            if (UIScrollView* sv = scrollViewAbove(now)) sv->scrollWheel(wheel);
            send(now, -1, m, [wheel](UIEventReceiver& r) { r.onScroll(wheel); });
        }
    }
}

UIWidget* raycast(Engine& e, Vec2 screen) {
    auto roots = UIRoot::rootsOf(e);
    // Roots and widgets are both walked backwards, so what is drawn last is hit first.
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        if (!(*r)->interactable) continue;
        auto widgets = (*r)->widgetsInDrawOrder();
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
            UIWidget* w = *it;
            if (!w->raycastTarget || !w->containsScreenPoint(screen)) continue;
            if (UIPanel* panel = w->panel()) {
                // A widget scrolled outside its panel's clip area cannot be hit there, and the
                // search goes on to those beneath it.
                if (auto clip = panel->screenClip(); clip && !clip->contains(screen)) continue;
            }
            return w;
        }
    }
    return nullptr;
}

UIWidget* raycast(Vec2 screen) {
    Engine* e = Engine::current();
    return e ? raycast(*e, screen) : nullptr;
}

bool isOverUI(Vec2 screen) { return raycast(screen) != nullptr; }

Object* currentObject() { return st().current; }
int currentPointerId() { return st().currentPointer; }
Vec2 currentPosition() { return st().currentPos; }
Vec2 lastPressPosition() { return st().lastPress; }
Object* hoveredObject() { return st().hoveredNow; }

bool pressConsumedThisFrame() {
    Engine* e = Engine::current();
    if (!e) return false;
    auto it = st().engines.find(e);
    // The flag is cleared only by process(), so the frame number is compared to reject a value
    // left from an earlier frame.
    return it != st().engines.end() && it->second.consumed && it->second.lastFrame == e->time().frameCount();
}

float dragThreshold() { return st().threshold; }
// The threshold is compared with a strict greater-than, so at 0 any movement is enough for a
// scroll view to take over.
void setDragThreshold(float pixels) { st().threshold = std::max(0.f, pixels); }

// State is keyed by the engine's address, so leaving it would hand old pointers to a later engine
// at the same address.
void forget(const Engine& e) {
    st().engines.erase(&e);
    st().hoveredNow = nullptr;
}

} // namespace eng::UIEventSystem
