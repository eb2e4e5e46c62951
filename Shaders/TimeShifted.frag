// Time-shifted shading, fragment stage. With the warm and cool terms set,
// the surface colour runs from cool where it faces away from the light to
// warm where it faces it, dimmed and tinted by the hour. Left unset (all 0),
// the fixed-function colour is used, so objects drawn through the view's
// copy still look lit. Either way the bound texture is applied; the empty
// texture object holds one white texel, so untextured things keep their colour.
uniform float timeOfDay;
uniform vec3 LightPosition;
uniform vec3 SurfaceColor;
uniform vec3 WarmColor;
uniform vec3 CoolColor;
uniform float DiffuseWarm;
uniform float DiffuseCool;
uniform sampler2D baseTexture;
varying vec3 eyeNormal;
varying vec3 eyePosition;
varying vec4 fixedLight;
void main()
{
    vec4 texel = texture2D(baseTexture, gl_TexCoord[0].st);
    if (DiffuseWarm + DiffuseCool > 0.0)
    {
        vec3 normal = normalize(eyeNormal);
        vec3 toLight = normalize(LightPosition - eyePosition);
        float facing = (dot(normal, toLight) + 1.0) * 0.5;
        vec3 cool = min(CoolColor + DiffuseCool * SurfaceColor, 1.0);
        vec3 warm = min(WarmColor + DiffuseWarm * SurfaceColor, 1.0);
        vec3 shade = mix(cool, warm, facing);
        float day = clamp(sin((timeOfDay - 5.0) / 14.0 * 3.14159), 0.0, 1.0);
        float lowSun = day * (1.0 - day) * 4.0;
        vec3 hourTint = mix(vec3(0.35, 0.4, 0.65), vec3(1.0), day) + vec3(0.25, 0.08, -0.1) * lowSun;
        gl_FragColor = vec4(clamp(shade * hourTint, 0.0, 1.0) * texel.rgb, 1.0);
    }
    else
    {
        gl_FragColor = fixedLight * texel;
    }
}
