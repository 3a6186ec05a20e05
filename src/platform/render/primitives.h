// Built-in shapes in metres, centred on the origin, with normals, uvs and white vertex colours.
#pragma once

#include "platform/render/mesh.h"

namespace pf::render {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

Mesh make_box();       // 1 m cube
Mesh make_sphere();    // diameter 1
Mesh make_capsule();   // height 2 along y, radius 0.5
Mesh make_cylinder();  // height 2 along y, radius 0.5, capped
Mesh make_plane();     // 10 x 10 on the xz plane, facing +y, 10 x 10 cells
Mesh make_quad();      // 1 x 1 on the xy plane, facing -z
Mesh make_primitive(PrimitiveType type);

}  // namespace pf::render
