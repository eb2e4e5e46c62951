// The texture on unit TransTex, tinted by the vertex colour and lit by the
// hour: a billboard has no true normal, so it is lit as a face turned to the
// sun (light 0's ambient and the scene's, plus its diffuse while the sun is
// up; at night light 0 has no direction). The texels are premultiplied by
// alpha, so scaling the colour keeps them so; they are blended with
// GL_ONE, GL_ONE_MINUS_SRC_ALPHA. Fully clear texels are dropped so they
// leave no depth behind that would hide what is drawn after them.
uniform sampler2D TransTex;
varying vec4 tint;
void main()
{
    vec4 colour = texture2D(TransTex, gl_TexCoord[0].st) * tint;
    if (colour.a < 0.004)
        discard;
    float sunUp = min(1.0, length(gl_LightSource[0].position.xyz));
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * sunUp;
    gl_FragColor = vec4(colour.rgb * min(light, vec3(1.0)), colour.a);
}
