// The texture on unit TransTex, tinted by the vertex colour, keeping its
// alpha for blending. Fully clear texels are dropped so they leave no depth
// behind that would hide what is drawn after them.
uniform sampler2D TransTex;
varying vec4 tint;
void main()
{
    vec4 colour = texture2D(TransTex, gl_TexCoord[0].st) * tint;
    if (colour.a < 0.004)
        discard;
    gl_FragColor = colour;
}
