// A flat drawing far away, drawn as a picture of itself: once a GL context
// the real drawing is drawn into a texture, and from then on a far copy is
// one quad for each of its colours instead of all its triangles. Each
// colour's quad carries a mask of where that colour shows, cut out by the
// alpha test, and is drawn in that colour under the lights and the haze as
// the triangles would be, so the picture is lit as they are whatever the
// hour (a lit colour is clamped after the light multiplies it, so a mask
// in one colour could not stand for another). The masks are read with the
// nearest texel, at several texels a pixel: a pixel shows what the drawing
// covers at its middle, as the triangles' pixels do.
#pragma once

#include <string>
#include <vector>

struct FlatPictureColour {
    float rgb[3];
};

class FlatPicture {
public:
    // name: one picture of it a context. colours: the drawing's own, in the
    // order they win where they lie over each other. The drawing lies in
    // the rectangle (minX, minY) to (maxX, maxY) of its XY plane, which the
    // picture spans with texelsHigh texels up its height.
    FlatPicture(std::string name, std::vector<FlatPictureColour> colours, float minX, float minY, float maxX,
                float maxY, int texelsHigh);

    // Whether the picture is there in the current context, made now from
    // what emit draws (the drawing, its colours included, in immediate mode
    // or from a list) when it is not. False where this GL cannot make it:
    // draw the drawing itself.
    template <class Emit>
    bool ready(const Emit& emit) {
        if (madeHere()) return true;
        if (!beginMaking()) return false;
        emit();
        return endMaking();
    }

    // The picture in the plane z of the drawing's frame, turned about the
    // drawing's vertical axis by the angle of the cosine and sine given (as
    // glRotatef turns about y), under the current matrices, the program
    // current and the current normal: one quad for each colour, in that
    // colour. Between begin and end, inside glBegin(GL_QUADS) and glEnd;
    // it may all go into a display list.
    void sendQuads(float z, float turnCos = 1.0f, float turnSin = 0.0f) const;
    // Binds the picture and turns the alpha test on, for sendQuads.
    void begin() const;
    // Puts back what begin changed: no alpha test, texture 0 bound.
    void end() const;

private:
    std::string name;
    std::vector<FlatPictureColour> colours;
    float minX, minY, maxX, maxY;
    int texelsHigh, texelsWide;

    bool madeHere() const;
    bool beginMaking();
    bool endMaking();
};
