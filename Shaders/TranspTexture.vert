// Blended particle squares, vertex stage: passes the particle's colour (its
// alpha is the particle's remaining life) and the texture corner on.
// Every line must stand alone: the loader joins them with nothing between.
varying vec4 particleColour;
void main()
{
    particleColour = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
