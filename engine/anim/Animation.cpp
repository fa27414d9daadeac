/*
 * Plays named clips on a transform hierarchy by blending the enabled states into one pose. Each
 * update() goes through advance(), which moves times and fades and then calls sample() to write
 * the transforms, or only marks the pose as due when sampling on demand without a graphics device.
 * Methods that change what a due pose would show call ensurePose() first, so the pose is taken
 * from the states as they were. Stopping a state does not put transforms back: they keep what was
 * written last.
 */
#include "engine/anim/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

Vec4 asVec4(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }
// The Quat constructor takes w first. A weighted sum of rotations is not of unit length, hence the
// normalize.
Quat asQuat(Vec4 v) { return glm::normalize(Quat(v.w, v.x, v.y, v.z)); }

} // namespace

Animation::Animation() = default;
Animation::~Animation() = default;

// Adding under a name already in use replaces that state in its place in the list and destroys the
// old one, so pointers to it go stale. An empty name means the clip's own.
AnimationState* Animation::addClip(AnimationClipPtr c, const std::string& name) {
    ensurePose();
    if (!c) {
        Log::warningf("Animation on '{}': addClip without a clip", object().name());
        return nullptr;
    }
    std::string n = name.empty() ? c->name : name;
    for (auto& s : _states)
        if (s->name() == n) {
            s = std::make_unique<AnimationState>(n, std::move(c));
            return s.get();
        }
    _states.push_back(std::make_unique<AnimationState>(n, std::move(c)));
    return _states.back().get();
}

void Animation::removeClip(const std::string& name) {
    ensurePose();
    std::erase_if(_states, [&](const auto& s) { return s->name() == name; });
}

// Settles a due pose before handing out a state the caller may change; findState() is the same
// lookup without that.
AnimationState* Animation::state(const std::string& name) {
    ensurePose();
    return findState(name);
}

AnimationState* Animation::findState(const std::string& name) {
    for (auto& s : _states)
        if (s->name() == name) return s.get();
    Log::warningf("Animation on '{}': no clip named '{}'", object().name(), name);
    return nullptr;
}

void Animation::stopState(AnimationState& s) {
    s.enabled = false;
    s.weight = 0.f;
    s.time = 0.f;
    s._fadeSpeed = 0.f;
    s._stopWhenFaded = false;
}

// The time is not reset: a state still running goes on from where it is, while one stopped through
// stopState() begins at 0. Modes other than StopAll stop only states of the same layer.
bool Animation::play(const std::string& name, PlayMode mode) {
    ensurePose();
    AnimationState* s = state(name);
    if (!s) return false;
    for (auto& o : _states)
        if (o.get() != s && (mode == PlayMode::StopAll || o->layer == s->layer)) stopState(*o);
    s->enabled = true;
    s->weight = 1.f;
    s->_fadeSpeed = 0.f;
    s->_stopWhenFaded = false;
    return true;
}

bool Animation::play(PlayMode mode) {
    if (!clip) return false;
    // addClip() without a name files the clip under clip->name, which is the name play() then
    // looks up.
    if (!state(clip->name)) addClip(clip);
    return play(clip->name, mode);
}

bool Animation::crossFade(const std::string& name, float fadeLength, PlayMode mode) {
    if (fadeLength <= 0.f) return play(name, mode);
    // A fade changes no weight now (a state it switches on starts at 0), so a pose still due is
    // the same before and after: it is left for whoever needs it.
    AnimationState* s = findState(name);
    if (!s) return false;
    if (!s->enabled) {
        s->enabled = true;
        s->weight = 0.f;
    }
    s->_fadeTarget = 1.f;
    // A state already at weight 0.4 fading over 0.3 s rises by 2 a second. The floor keeps the
    // speed from being 0, which advance() reads as no fade running.
    s->_fadeSpeed = std::max(1e-6f, (1.f - s->weight) / fadeLength);
    s->_stopWhenFaded = false;
    for (auto& o : _states) {
        if (o.get() == s || !o->enabled) continue;
        if (mode == PlayMode::StopSameLayer && o->layer != s->layer) continue;
        o->_fadeTarget = 0.f;
        o->_fadeSpeed = std::max(1e-6f, o->weight / fadeLength);
        o->_stopWhenFaded = true;
    }
    return true;
}

// Leaves the other states' weights alone. A state blended to 0 stays enabled and its time runs on,
// because _stopWhenFaded is cleared.
bool Animation::blend(const std::string& name, float targetWeight, float fadeLength) {
    ensurePose();
    AnimationState* s = state(name);
    if (!s) return false;
    s->enabled = true;
    s->_stopWhenFaded = false;
    if (fadeLength <= 0.f) {
        s->weight = targetWeight;
        s->_fadeSpeed = 0.f;
        return true;
    }
    s->_fadeTarget = targetWeight;
    s->_fadeSpeed = std::max(1e-6f, std::fabs(targetWeight - s->weight) / fadeLength);
    return true;
}

void Animation::stop() {
    ensurePose();
    for (auto& s : _states) stopState(*s);
}

void Animation::stop(const std::string& name) {
    ensurePose();
    if (AnimationState* s = state(name)) stopState(*s);
}

void Animation::rewind() {
    ensurePose();
    for (auto& s : _states) s->time = 0.f;
}

void Animation::rewind(const std::string& name) {
    ensurePose();
    if (AnimationState* s = state(name)) s->time = 0.f;
}

// Enabled is what counts, so a state at weight 0 or on its way out is still playing.
bool Animation::isPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::isPlaying(const std::string& name) const {
    for (const auto& s : _states)
        if (s->name() == name) return s->enabled;
    return false;
}

void Animation::start() {
    if (playAutomatically && clip) play();
}

void Animation::update() {
    float dt = useUnscaledTime ? object().engine().time().unscaledDeltaTime() : object().engine().time().deltaTime();
    advance(dt);
}

void Animation::onDisable() { ensurePose(); }

void Animation::advance(float dt) {
    const bool deferred = sampleOnDemand && !object().engine().systemInfo().graphicsDeviceAvailable;
    // A state that fades out to its stop in this advance leaves its channels with the pose applied
    // last: that pose must be on the transforms first. (The same test as the loop below makes.)
    auto stopsNow = [dt](const AnimationState& s) {
        if (!s.enabled || !s._stopWhenFaded) return false;
        if (s._fadeSpeed == 0.f) return s.weight <= 0.f;
        return std::fabs(s._fadeTarget - s.weight) <= s._fadeSpeed * dt && s._fadeTarget <= 0.f;
    };
    // A due pose is also applied when deferring has just ended, before the times move on.
    if (_poseDue && (!deferred || std::any_of(_states.begin(), _states.end(), [&](const auto& s) { return stopsNow(*s); })))
        sample();
    // Should more than 16 states end at once, the rest stay enabled at their end and are caught by
    // the next advance.
    AnimationState* ending[16];
    int endingCount = 0;
    for (auto& sp : _states) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        if (s._fadeSpeed != 0.f) {
            float step = s._fadeSpeed * dt;
            // Lands exactly on the target instead of overshooting: at weight 0.9 with a step of
            // 0.2 towards 1, the weight becomes 1. Clearing the speed also lets the stop test
            // below pass.
            if (std::fabs(s._fadeTarget - s.weight) <= step) {
                s.weight = s._fadeTarget;
                s._fadeSpeed = 0.f;
            } else {
                s.weight += s._fadeTarget > s.weight ? step : -step;
            }
        }
        if (s._stopWhenFaded && s._fadeSpeed == 0.f && s.weight <= 0.f) {
            stopState(s);
            continue;
        }
        // Played backwards, a clip ends at 0, so a state with negative speed needs its time set
        // near the end first or it finishes on its first advance.
        if (s.effectiveWrapMode() == WrapMode::Once && (s.speed >= 0.f ? s.time >= s.length() : s.time <= 0.f)) {
            // Shows its last frame this once, then stops.
            s.time = s.speed >= 0.f ? s.length() : 0.f;
            if (endingCount < 16) ending[endingCount++] = &s;
        }
    }
    // A state that ends here is shown at its last frame before it stops.
    if (deferred && endingCount == 0) _poseDue = true;
    else sample();
    // Must follow sample(), since stopState() clears the weight and time that the last frame is
    // drawn from.
    for (int i = 0; i < endingCount; ++i) stopState(*ending[i]);
}

Transform* Animation::resolve(const std::string& path) {
    if (path.empty()) return &transform();
    return transform().find(path);
}

// Curves with the same path share one Binding. Its first use in a pass, told by the stamp, clears
// the sums; later uses add to them. Returns null when the path finds no transform, and callers
// skip that curve.
Animation::Binding* Animation::bind(const std::string& path) {
    auto it = _bindings.find(path);
    if (it == _bindings.end()) it = _bindings.emplace(path, Binding{}).first;
    Binding& b = it->second;
    if (b.stamp != _stamp) {
        b.stamp = _stamp;
        b.target = resolve(path);
        b.position = Vec3(0.f);
        b.rotation = Vec4(0.f);
        b.scale = Vec3(0.f);
        b.positionWeight = b.rotationWeight = b.scaleWeight = 0.f;
        b.remaining = 1.f;
        b.layerSum = 0.f;
        b.out = LocalPose{};
        b.touched = false;
        if (b.target && b.last != b.target) {
            // First time this transform is animated: its pose now is where the weights rest.
            b.last = b.target;
            // Taken again only if the path comes to mean another transform. Reading it every pass
            // would take an animated pose for the resting one.
            b.rest.position = b.target->localPosition();
            b.rest.rotation = b.target->localRotation();
            b.rest.scale = b.target->localScale();
        }
    }
    if (!b.target) return nullptr;
    if (!b.touched) {
        b.touched = true;
        // These pointers are kept for the whole pass, so _bindings must not move its elements when
        // a path is added.
        _touched.push_back(&b);
    }
    return &b;
}

// Builds the pose from the resting one and the states, not from the last result, so errors don't
// add up from frame to frame.
void Animation::sample() {
    _poseDue = false;
    // Makes all bindings out of date at once, without visiting them.
    ++_stamp;
    _touched.clear();
    // Which layers have blended states, highest first.
    int layers[32];
    int layerCount = 0;
    for (auto& s : _states)
        if (s->enabled && s->weight > 0.f && s->clip() && s->blendMode == AnimationBlendMode::Blend) {
            bool known = std::find(layers, layers + layerCount, s->layer) != layers + layerCount;
            if (!known && layerCount < 32) layers[layerCount++] = s->layer;
        }
    std::sort(layers, layers + layerCount, [](int a, int b) { return a > b; });
    auto inLayer = [](const AnimationState& s, int layer) {
        return s.enabled && s.weight > 0.f && s.clip() && s.blendMode == AnimationBlendMode::Blend && s.layer == layer;
    };

    // Weight is shared per transform: a layer only claims the transforms its clips animate, so an
    // arm-only clip above a whole-body one leaves the legs to the layer below.
    for (int li = 0; li < layerCount; ++li) {
        for (auto& s : _states) {
            if (!inLayer(*s, layers[li])) continue;
            // The sums must be complete before the second loop, which divides by them.
            for (const TransformCurve& curve : s->clip()->curves())
                if (Binding* b = bind(curve.path)) b->layerSum += s->weight;
        }
        for (auto& s : _states) {
            if (!inLayer(*s, layers[li])) continue;
            const AnimationClip& c = *s->clip();
            float t = c.wrapTime(s->time, s->effectiveWrapMode());
            for (const TransformCurve& curve : c.curves()) {
                Binding* b = bind(curve.path);
                if (!b) continue;
                // Weights 1 and 1 in a layer become 0.5 each, while 0.3 and 0.2 stay as they are
                // and leave half for the layers below.
                float w = s->weight * (b->layerSum > 1.f ? 1.f / b->layerSum : 1.f) * b->remaining;
                if (w <= 0.f) continue;
                LocalPose p = c.sample(curve, t);
                if (p.hasPosition) {
                    b->position += p.position * w;
                    b->positionWeight += w;
                }
                if (p.hasRotation) {
                    Vec4 q = asVec4(p.rotation);
                    // q and -q are the same rotation; taking the one on the resting pose's side
                    // keeps the sum from cancelling out.
                    if (glm::dot(q, asVec4(b->rest.rotation)) < 0.f) q = -q;
                    b->rotation += q * w;
                    b->rotationWeight += w;
                }
                if (p.hasScale) {
                    b->scale += p.scale * w;
                    b->scaleWeight += w;
                }
            }
        }
        for (Binding* b : _touched) {
            // A layer sum of 0.25 leaves 0.75 to the next layer, and a sum of 1 or more leaves
            // nothing. The share is per transform, not per channel.
            b->remaining -= std::min(b->layerSum, 1.f) * b->remaining;
            b->layerSum = 0.f;
        }
    }

    // Blended result per transform, resting pose filling what the weights left.
    for (Binding* b : _touched) {
        LocalPose& p = b->out;
        if (b->positionWeight > 0.f) {
            // With a total weight of 0.75, a quarter of the resting position is added.
            p.position = b->position + b->rest.position * std::max(0.f, 1.f - b->positionWeight);
            p.hasPosition = true;
        }
        if (b->rotationWeight > 0.f) {
            p.rotation = asQuat(b->rotation + asVec4(b->rest.rotation) * std::max(0.f, 1.f - b->rotationWeight));
            p.hasRotation = true;
        }
        if (b->scaleWeight > 0.f) {
            p.scale = b->scale + b->rest.scale * std::max(0.f, 1.f - b->scaleWeight);
            p.hasScale = true;
        }
    }

    // Additive states on top, each as its change from its clip's first frame.
    for (auto& s : _states) {
        // Additive weights ignore layers and are not shared out.
        if (!s->enabled || s->weight <= 0.f || !s->clip() || s->blendMode != AnimationBlendMode::Additive) continue;
        const AnimationClip& c = *s->clip();
        float t = c.wrapTime(s->time, s->effectiveWrapMode());
        float w = s->weight;
        for (const TransformCurve& curve : c.curves()) {
            Binding* b = bind(curve.path);
            if (!b) continue;
            LocalPose now = c.sample(curve, t);
            LocalPose first = c.sample(curve, 0.f);
            LocalPose& p = b->out;
            if (now.hasPosition) {
                // Starts from rest when no blended state set this channel; starting from the
                // current position would add the change again every frame.
                if (!p.hasPosition) p.position = b->rest.position;
                p.position += (now.position - first.position) * w;
                p.hasPosition = true;
            }
            if (now.hasRotation) {
                if (!p.hasRotation) p.rotation = b->rest.rotation;
                // The turn that takes the first frame to the current one, scaled by slerping from
                // no rotation.
                Quat delta = glm::inverse(first.rotation) * now.rotation;
                p.rotation = glm::normalize(p.rotation * glm::slerp(Quat(1, 0, 0, 0), delta, w));
                p.hasRotation = true;
            }
            if (now.hasScale) {
                if (!p.hasScale) p.scale = b->rest.scale;
                // From scale 2 to 3 the ratio is 1.5, which at weight 0.5 multiplies by 1.25. The
                // floor avoids dividing by zero and sign() restores the sign that abs() removed.
                Vec3 ratio = now.scale / glm::max(glm::abs(first.scale), Vec3(1e-6f)) * glm::sign(first.scale);
                p.scale *= glm::mix(Vec3(1.f), ratio, w);
                p.hasScale = true;
            }
        }
    }

    // Written last, so bind() reads resting poses before this pass changes anything. Channels no
    // clip animates keep their values.
    for (Binding* b : _touched) {
        const LocalPose& p = b->out;
        if (p.hasPosition) b->target->setLocalPosition(p.position);
        if (p.hasRotation) b->target->setLocalRotation(p.rotation);
        if (p.hasScale) b->target->setLocalScale(p.scale);
    }
}

} // namespace eng
