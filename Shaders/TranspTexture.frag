// Blended particle squares, fragment stage: the texture on unit
// ParticleTexture times the particle's colour. The image is opaque, so the
// alpha is the colour's: the particle fades as its life runs out. This is
// what the fixed-function modulate mode gives, so a fountain looks the same
// when the pair cannot be built.
uniform sampler2D ParticleTexture;
varying vec4 particleColour;
void main()
{
    vec4 texel = texture2D(ParticleTexture, gl_TexCoord[0].st);
    gl_FragColor = texel * particleColour;
}
