// Colour filter: every pixel's colour (red, green, blue, alpha) is mapped through a 4 x 4
// matrix and an offset. m_linear holds one row per output channel with its coefficients for
// the input channels red, green, blue and alpha; v_offset is added after it. The node's own
// colour and opacity are applied to the filtered colour.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform mat4 m_linear;
uniform vec4 v_offset;

void main()
{
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = v_fragmentColor * (m_linear * c + v_offset);
}
