// Lit surfaces: vertex colour x "_Color" x "_MainTex", one directional light plus ambient.
// Body only: the renderer prepends the version line for GLSL 3.30 or GLSL ES 3.00.
#ifdef PF_VOXEL_VERTEX
// Voxel quads, one instance each: the bottom-left corner's word (corner coordinates, face code),
// the extent (width and height in their axes' fields of that word), colour as bytes.
layout(location = 0) in uint a_corner;
layout(location = 1) in uint a_extent;
#else
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec2 a_uv;
#endif
layout(location = 2) in vec4 a_color;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;

out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;

void main() {
#ifdef PF_VOXEL_VERTEX
    // Vertex k of the quad (the element buffer's 0-3): bottom-left, bottom-right, top-left,
    // top-right, with the middle two swapped for even face codes; its uv corner adds the width
    // (u = bit 1) and the height (v = bit 0) to the corner.
    int k = gl_VertexID;
    bool negative = ((a_corner >> 27u) & 1u) == 1u;
    uint corner = k == 0 ? 0u : k == 3 ? 3u : (k == 1) == negative ? 1u : 2u;
    uint axis_bits = (a_corner >> 28u) & 3u;
    uint u_field = axis_bits == 0u ? (511u << 9u) : axis_bits == 1u ? (511u << 18u) : 511u;
    uint du = a_extent & u_field;
    uint a_voxel = a_corner + ((corner & 2u) != 0u ? du : 0u) +
                   ((corner & 1u) != 0u ? a_extent - du : 0u) + (corner << 30u);
    vec3 a_position = vec3(float(a_voxel & 511u), float((a_voxel >> 9u) & 511u),
                           float((a_voxel >> 18u) & 511u)) - 0.5;
    // Faces 0-5: +x, -x, +y, -y, +z, -z.
    int face = int((a_voxel >> 27u) & 7u);
    int axis = face / 2;
    float side = (face & 1) == 1 ? -1.0 : 1.0;
    vec3 a_normal = vec3(axis == 0 ? side : 0.0, axis == 1 ? side : 0.0, axis == 2 ? side : 0.0);
    vec2 a_uv = vec2(float(corner >> 1u), float(corner & 1u));
#endif
    v_normal = transpose(inverse(mat3(a_model))) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_view_proj * (a_model * vec4(a_position, 1.0));
}
