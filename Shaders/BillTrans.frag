// The texture on unit TransTex, tinted by the lit vertex colour. The texels
// are premultiplied by alpha, so scaling the colour keeps them so; they are
// blended with GL_ONE, GL_ONE_MINUS_SRC_ALPHA. Fully clear texels are
// dropped so they leave no depth behind that would hide what is drawn after
// them. Far away the picture fades into the haze, premultiplied as well.
uniform sampler2D TransTex;
varying vec4 litTint;
varying vec2 pictureCoordinate;
void main()
{
    vec4 colour = texture2D(TransTex, pictureCoordinate) * litTint;
    if (colour.a < 0.004)
        discard;
    float haze = gl_Fog.color.a * clamp((gl_FogFragCoord - gl_Fog.start) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4(mix(colour.rgb, gl_Fog.color.rgb * colour.a, haze), colour.a);
}
