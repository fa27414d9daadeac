#pragma once
// The mechanics the coin, boost and car pools share: a fixed list of objects, each either free
// (switched off, in useableList) or in play (switched on, in usingList). Nothing is created or
// destroyed while riding; the lists only reorder pointers, within capacity reserved at start.
#include "engine/core/Math.h"

#include <vector>

namespace eng {
class Transform;
}

class VRPool {
public:
    std::vector<eng::Transform*> usingList;
    std::vector<eng::Transform*> useableList;

    // Every object switched off and free, in list order.
    void recycleAll(const std::vector<eng::Transform*>& all);
    // The first free object switched on at `local` (its parent's space); null when none is free.
    eng::Transform* place(eng::Vec3 local);
    void recycle(eng::Transform* t);
    // Moves every object in play back by d along z.
    void shiftBack(float d);
};
