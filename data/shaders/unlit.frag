in vec4 v_color;
in vec2 v_uv;

uniform vec4 _Color;
uniform sampler2D _MainTex;

layout(location = 0) out vec4 frag_color;

void main() {
    vec4 c = _Color * v_color * texture(_MainTex, v_uv);
#ifdef _ALPHATEST_ON
    if (c.a < 0.5) discard;
#endif
    frag_color = c;
}
