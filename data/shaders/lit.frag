in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;

layout(location = 0) out vec4 frag_color;

void main() {
    vec4 base = _Color * v_color * texture(_MainTex, v_uv);
    float len = length(v_normal);
    vec3 n = len > 1e-6 ? v_normal / len : vec3(0.0, 1.0, 0.0);
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    vec3 rgb = base.rgb * (u_ambient + u_light_color * diffuse);
#ifdef _EMISSION
    rgb += _EmissionColor.rgb;
#endif
    frag_color = vec4(rgb, base.a);
}
