// Colours written either as fractions or on the byte scale: a component
// above 1 is taken as a byte value, so 255 and 1 both mean full intensity.
#pragma once

struct Color4 {
    float r = 0, g = 0, b = 0, a = 0;

    Color4() = default;
    Color4(float red, float green, float blue, float alpha) { set(red, green, blue, alpha); }

    void set(float red, float green, float blue, float alpha) {
        r = fraction(red);
        g = fraction(green);
        b = fraction(blue);
        a = fraction(alpha);
    }

    // r, g, b, a are contiguous, so this can go straight to glColor4fv.
    const float* data() const { return &r; }

private:
    static float fraction(float value) { return value > 1.0f ? value / 255.0f : value; }
};

struct ColorTriple {
    float r, g, b;
};
