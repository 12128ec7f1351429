// The guide mask: the screen is darkened in the sprite's colour and opacity everywhere the
// mask image is transparent, and left clear where the image is opaque, so the player's eye
// goes to the shape the guide points at. Outside the image (the texture rectangle reaches
// past it) counts as transparent.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;

void main()
{
    vec2 inside = step(vec2(0.0), v_texCoord) * step(v_texCoord, vec2(1.0));
    float shape = texture2D(u_texture, v_texCoord).a * inside.x * inside.y;
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * (1.0 - shape));
}
