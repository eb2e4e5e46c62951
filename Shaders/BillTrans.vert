// Textured, see-through quads (billboards): the bound texture with its alpha,
// lit by the hour. A billboard has no true normal, so it is lit as a face
// turned to the sun: light 0's ambient and the scene's, plus its diffuse
// while the sun is up (at night light 0 has no direction). That light is the
// same all over the quad, so it is worked out here, once a corner, and
// handed on with the vertex colour.
// Every line must stand alone: the loader joins them with nothing between.
varying vec4 litTint;
varying vec2 pictureCoordinate;
void main()
{
    float sunUp = min(1.0, length(gl_LightSource[0].position.xyz));
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * sunUp;
    litTint = vec4(gl_Color.rgb * min(light, vec3(1.0)), gl_Color.a);
    pictureCoordinate = gl_MultiTexCoord0.st;
    gl_Position = ftransform();
}
