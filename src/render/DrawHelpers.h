// Flat polygons with a computed face normal, and cubes made of them.
#pragma once

#include <string>

// count vertices follow as x, y, z doubles, at least three. A positive count
// lists them clockwise as seen from the side the normal points to, a negative
// one counter-clockwise; either way the normal leaves the front face. Each
// quad gets the whole texture once, corner k taking texture corner k mod 4.
void drawPolygon(int count, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                 double y3, double z3, ...);

// An axis-aligned cube around (x, y, z) with outward normals, every face
// carrying the whole texture.
void drawCube(double x, double y, double z, double size);

// One corner of a textured polygon: its texture coordinate, then its vertex.
void corner(float s, float t, float x, float y, float z);

class QuadCorners;

// A picture standing on the origin: a quad in the XY plane from -halfWidth to
// halfWidth and from 0 to height, facing +Z, carrying the whole texture.
void drawStandingQuad(QuadCorners& quads, float halfWidth, float height);
// The key its shared geometry goes by, for its size.
std::string standingQuadKey(float halfWidth, float height);
