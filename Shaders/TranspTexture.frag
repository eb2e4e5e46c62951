// Blended particle squares, fragment stage: the texture on unit
// ParticleTexture times the particle's colour. The particle image is an
// opaque glow on black, so its brightness serves as coverage: the black
// surround blends away and the square shows as a round spark. The colour's
// alpha (the particle's remaining life) scales it, so the particle fades as
// its life runs out. Fully clear fragments leave no depth behind to hide
// the sparks drawn after them.
uniform sampler2D ParticleTexture;
varying vec4 particleColour;
void main()
{
    vec4 texel = texture2D(ParticleTexture, gl_TexCoord[0].st);
    float coverage = max(max(texel.r, texel.g), texel.b) * texel.a;
    float alpha = particleColour.a * coverage;
    if (alpha < 0.004)
        discard;
    gl_FragColor = vec4(texel.rgb * particleColour.rgb, alpha);
}
