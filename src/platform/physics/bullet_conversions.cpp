// Conversions between the world's glm values and Bullet's.
#include "platform/physics/world_impl.h"

namespace pf::physics {

btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet takes x, y, z, w while glm's constructor takes w first, so the order differs between the
// two directions.
btQuaternion to_bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform to_bt(const Pose& p) {
    // Normalizing first keeps a scaled rotation valid; glm turns a zero quaternion into the
    // identity.
    return btTransform(to_bt(glm::normalize(p.rotation)), to_bt(p.position));
}
Pose to_pose(const btTransform& t) {
    return {to_glm(t.getOrigin()), to_glm(t.getRotation())};
}

}  // namespace pf::physics
