// Lit surfaces: vertex colour x "_Color" x "_MainTex", one directional light plus ambient.
// Body only: the renderer prepends the version line for GLSL 3.30 or GLSL ES 3.00.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;

out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;

void main() {
    v_normal = transpose(inverse(mat3(a_model))) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_view_proj * (a_model * vec4(a_position, 1.0));
}
