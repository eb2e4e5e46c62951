// Procedural bumps over a picture, vertex stage: hands the eye-space place
// and normal on, so the fragment stage can build the surface frame itself.
// Every line must stand alone: the loader joins them with nothing between.
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    vec4 ecPosition = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = ecPosition.xyz / ecPosition.w;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
