// Unlit surfaces, lines and particles: vertex colour x "_Color" x "_MainTex".
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_model;

uniform mat4 u_view_proj;

out vec4 v_color;
out vec2 v_uv;

void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_view_proj * (a_model * vec4(a_position, 1.0));
}
