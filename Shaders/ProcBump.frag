// Procedural bumps over a picture, fragment stage. The texture square is cut
// into BumpDensity x BumpDensity cells; inside a disc of squared radius
// BumpSize around each cell's centre the surface bulges like a sphere cap.
// The surface's tangent axes follow its texture coordinates, found from
// their screen-space rates of change, so no tangents need to be sent.
// LightPosition is the direction towards the light in the object's frame (the
// vertex stage turns it into eyeLight), so the diffuse light depends on the
// surface alone; only the highlight, scaled by SpecularFactor, follows the
// eye. SurfaceColor tints the picture. The whole is then lit by the hour
// (hourLight): full by day, dim at night; far away it fades into the haze.
uniform vec3 SurfaceColor;
uniform float BumpDensity;
uniform float BumpSize;
uniform float SpecularFactor;
uniform sampler2D TransTex;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeLight;
varying vec3 hourLight;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 normal = normalize(eyeNormal);
    vec3 dpx = dFdx(eyePosition);
    vec3 dpy = dFdy(eyePosition);
    vec2 duvx = dFdx(uv);
    vec2 duvy = dFdy(uv);
    vec3 acrossY = cross(dpy, normal);
    vec3 acrossX = cross(normal, dpx);
    vec3 tangent = acrossY * duvx.x + acrossX * duvy.x;
    vec3 bitangent = acrossY * duvx.y + acrossX * duvy.y;
    float frameScale = inversesqrt(max(max(dot(tangent, tangent), dot(bitangent, bitangent)), 1.0e-20));
    tangent *= frameScale;
    bitangent *= frameScale;
    vec2 cell = fract(uv * BumpDensity) - vec2(0.5);
    float inside = BumpSize - dot(cell, cell);
    vec3 bump = vec3(0.0, 0.0, 1.0);
    if (inside > 0.0)
        bump = normalize(vec3(cell, sqrt(inside)));
    vec3 bent = normalize(tangent * bump.x + bitangent * bump.y + normal * bump.z);
    vec3 toLight = normalize(eyeLight);
    vec3 toEye = normalize(-eyePosition);
    float diffuse = max(dot(bent, toLight), 0.0);
    float specular = pow(max(dot(reflect(-toLight, bent), toEye), 0.0), 8.0) * SpecularFactor;
    vec3 picture = texture2D(TransTex, uv).rgb;
    vec3 surface = picture * mix(vec3(1.0), SurfaceColor, 0.3);
    vec3 lit = clamp((surface * (0.3 + 0.7 * diffuse) + vec3(specular)) * hourLight, 0.0, 1.0);
    float haze = gl_Fog.color.a * clamp((gl_FogFragCoord - gl_Fog.start) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4(mix(lit, gl_Fog.color.rgb, haze), 1.0);
}
