// Time-shifted shading, fragment stage: the colour as lit by the hour, on
// the bound texture (the empty texture object holds one white texel, so
// untextured things keep their colour). The hour itself (timeOfDay) needs
// no term of its own: it is in the light. Far away it fades into the haze
// (the fog's colour, while its alpha says the haze is on).
uniform float timeOfDay;
uniform sampler2D baseTexture;
varying vec4 litColour;
varying vec2 pictureCoordinate;
void main()
{
    vec4 colour = litColour * texture2D(baseTexture, pictureCoordinate);
    float haze = gl_Fog.color.a * clamp((gl_FogFragCoord - gl_Fog.start) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4(mix(colour.rgb, gl_Fog.color.rgb, haze), colour.a);
}
