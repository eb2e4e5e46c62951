// Textured, see-through quads (billboards): the bound texture with its alpha,
// lit by the hour in the fragment shader.
// Every line must stand alone: the loader joins them with nothing between.
varying vec4 tint;
void main()
{
    tint = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
