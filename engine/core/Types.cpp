/*
 * Inverts affine transforms; one with determinant zero yields all zeros, which sends every point
 * to the origin.
 */
#include "engine/core/Types.h"

namespace engine {

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The inverse translation is the old one put through the inverted linear part and negated.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

} // namespace engine
