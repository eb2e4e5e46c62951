// Time-shifted shading, vertex stage. The hour reaches it through the
// scene's lights, as it reaches everything else: the sky's light (light 0's
// ambient), the sun or at night the moon (light 0) and the saucer's spot
// (light 2). With the warm and cool terms set, the surface colour runs from
// cool where the surface faces away from LightPosition to warm where it
// faces it; left unset (all 0), the colour sent is used, so objects that
// only send colours are lit as the fixed pipeline would light them.
// Every line must stand alone: the loader joins them with nothing between.
uniform vec3 LightPosition;
uniform vec3 SurfaceColor;
uniform vec3 WarmColor;
uniform vec3 CoolColor;
uniform float DiffuseWarm;
uniform float DiffuseCool;
varying vec4 litColour;
varying vec2 pictureCoordinate;
void main()
{
    vec4 ecPosition = gl_ModelViewMatrix * gl_Vertex;
    vec3 eyePosition = ecPosition.xyz / ecPosition.w;
    vec3 eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    vec4 colour = gl_Color;
    if (DiffuseWarm + DiffuseCool > 0.0)
    {
        float facing = (dot(eyeNormal, normalize(LightPosition - eyePosition)) + 1.0) * 0.5;
        vec3 cool = min(CoolColor + DiffuseCool * SurfaceColor, 1.0);
        vec3 warm = min(WarmColor + DiffuseWarm * SurfaceColor, 1.0);
        colour = vec4(mix(cool, warm, facing), 1.0);
    }
    vec3 sun = normalize(gl_LightSource[0].position.xyz);
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * max(dot(eyeNormal, sun), 0.0);
    vec3 toSpot = gl_LightSource[2].position.xyz - eyePosition * gl_LightSource[2].position.w;
    float spotDistance = max(length(toSpot), 0.0001);
    vec3 spotDirection = toSpot / spotDistance;
    float inCone = step(gl_LightSource[2].spotCosCutoff, dot(-spotDirection, normalize(gl_LightSource[2].spotDirection)));
    float spotLight = gl_LightSource[2].position.w * inCone * max(dot(eyeNormal, spotDirection), 0.0);
    light += gl_LightSource[2].diffuse.rgb * spotLight;
    litColour = vec4(min(light * colour.rgb, 1.0), colour.a);
    pictureCoordinate = gl_MultiTexCoord0.st;
    gl_FogFragCoord = abs(eyePosition.z);
    gl_Position = ftransform();
}
