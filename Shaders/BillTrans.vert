// Textured, see-through quads (billboards): the bound texture with its alpha,
// lit by the hour. A billboard has no true normal, so it is lit as a face
// turned to the sun: the sky's light (light 0's ambient) and the sun's
// (light 0's diffuse, which is black at night). That light is the same all
// over the quad, so it is worked out here, once a corner, and handed on with
// the vertex colour.
// Every line must stand alone: the loader joins them with nothing between.
varying vec4 litTint;
varying vec2 pictureCoordinate;
void main()
{
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb;
    litTint = vec4(gl_Color.rgb * min(light, vec3(1.0)), gl_Color.a);
    pictureCoordinate = gl_MultiTexCoord0.st;
    gl_FogFragCoord = abs((gl_ModelViewMatrix * gl_Vertex).z);
    gl_Position = ftransform();
}
