// Procedural bumps over a picture, vertex stage: hands the eye-space place
// and normal on, so the fragment stage can build the surface frame itself.
// LightPosition is the direction towards the light in the object's own frame,
// not a place. It goes into the eye's frame through the modelview with w = 0,
// the way any direction between two points of the object does, so the light
// stays fixed to the scene: a face's diffuse light is the same from every eye.
// The hour's light on the face (the sky's light, and the sun's or the
// moon's, light 0) is worked out here from the face's own normal: it sets
// how bright the sign is, as it does for everything else in the town.
// Every line must stand alone: the loader joins them with nothing between.
uniform vec3 LightPosition;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeLight;
varying vec3 hourLight;
void main()
{
    vec4 ecPosition = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = ecPosition.xyz / ecPosition.w;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    eyeLight = (gl_ModelViewMatrix * vec4(LightPosition, 0.0)).xyz;
    float sunLight = max(dot(normalize(eyeNormal), normalize(gl_LightSource[0].position.xyz)), 0.0);
    hourLight = min(gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * sunLight, 1.0);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FogFragCoord = abs(eyePosition.z);
    gl_Position = ftransform();
}
