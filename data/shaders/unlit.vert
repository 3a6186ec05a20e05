// Unlit surfaces, lines and particles: vertex colour x "_Color" x "_MainTex".
#ifdef PF_VOXEL_VERTEX
// Voxel vertices: corner coordinates, face code and uv corner in one word, colour as bytes.
layout(location = 0) in uint a_voxel;
#else
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_uv;
#endif
layout(location = 2) in vec4 a_color;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;

out vec4 v_color;
out vec2 v_uv;

void main() {
#ifdef PF_VOXEL_VERTEX
    vec3 a_position = vec3(float(a_voxel & 511u), float((a_voxel >> 9u) & 511u),
                           float((a_voxel >> 18u) & 511u)) - 0.5;
    uint corner = a_voxel >> 30u;
    vec2 a_uv = vec2(float(corner >> 1u), float(corner & 1u));
#endif
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_view_proj * (a_model * vec4(a_position, 1.0));
}
