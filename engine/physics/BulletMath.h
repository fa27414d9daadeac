#pragma once
// Conversions between our glm types and Bullet's (internal to the physics module).
#include "engine/core/Math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace eng::bt {

inline btVector3 vec(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion quat(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform transform(Vec3 p, Quat q) { return btTransform(quat(q), vec(p)); }

} // namespace eng::bt
