// Progress bar: the picture as it is, a little brighter towards the filled end, so the edge
// that moves stands out. f_percent is the filled fraction, 0 to 1; the texture coordinate runs
// over the part of the picture that is shown.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float f_percent;

void main()
{
    vec4 c = texture2D(u_texture, v_texCoord);
    float glow = 0.15 * smoothstep(0.6, 1.0, v_texCoord.x) * step(0.001, f_percent);
    gl_FragColor = v_fragmentColor * vec4(c.rgb + glow * c.a, c.a);
}
