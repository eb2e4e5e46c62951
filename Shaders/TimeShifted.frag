// Time-shifted shading, fragment stage: the colour as lit by the hour, on
// the bound texture (the empty texture object holds one white texel, so
// untextured things keep their colour). The hour itself (timeOfDay) needs
// no term of its own: it is in the light.
uniform float timeOfDay;
uniform sampler2D baseTexture;
varying vec4 litColour;
varying vec2 pictureCoordinate;
void main()
{
    gl_FragColor = litColour * texture2D(baseTexture, pictureCoordinate);
}
