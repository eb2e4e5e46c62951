// Time-shifted shading, vertex stage. Lit like the fixed-function pipeline
// (sun, ambient and the saucer's spot) for objects that only send colours;
// the warm-to-cool terms are worked out per fragment.
// Every line must stand alone: the loader joins them with nothing between.
varying vec3 eyeNormal;
varying vec3 eyePosition;
varying vec4 fixedLight;
void main()
{
    vec4 ecPosition = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = ecPosition.xyz / ecPosition.w;
    eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 sun = gl_LightSource[0].position.xyz;
    float sunLight = max(dot(eyeNormal, sun), 0.0);
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * sunLight;
    vec3 toSpot = gl_LightSource[2].position.xyz - eyePosition * gl_LightSource[2].position.w;
    float spotDistance = max(length(toSpot), 0.0001);
    vec3 spotDirection = toSpot / spotDistance;
    float inCone = step(gl_LightSource[2].spotCosCutoff, dot(-spotDirection, normalize(gl_LightSource[2].spotDirection)));
    float spotLight = gl_LightSource[2].position.w * inCone * max(dot(eyeNormal, spotDirection), 0.0);
    light += gl_LightSource[2].diffuse.rgb * spotLight;
    fixedLight = vec4(clamp(light, 0.0, 1.0) * gl_Color.rgb, gl_Color.a);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
