// Transform and vector arithmetic, all in single precision.
// A Mat4 is sixteen floats in OpenGL's memory order: a point is a row vector
// multiplied on the left, so the translation sits in elements 12 to 14.
#pragma once

struct Mat4 {
    float m[16];
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x, float y, float z) : x(x), y(y), z(z) {}
};

void identityMatrix(Mat4& m);
void copyMatrix(const Mat4& source, Mat4& destination);
// out = a then b; out must not alias a or b.
void multiplyMatrix(const Mat4& a, const Mat4& b, Mat4& out);
void translationMatrix(Mat4& m, float x, float y, float z);
// Rotation about 'X', 'Y' or 'Z' (either case); any other letter leaves the identity.
void rotMatrix(Mat4& m, char axis, float angle);
void transformPoint(const Mat4& m, float x, float y, float z, float& outX, float& outY, float& outZ);
// In place; false when the matrix is singular (the contents are then undefined).
bool invertMatrix(Mat4& m, bool report);
// A placement at (x, y, z) whose -Z axis points along the horizontal
// direction (dirX, dirZ) and whose +Y axis points up: where a rider looks.
void facingMatrix(Mat4& out, float x, float y, float z, float dirX, float dirZ);
void lookAtMatrix(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ, Mat4& out);

void crossProduct(float ax, float ay, float az, float bx, float by, float bz, float& outX, float& outY, float& outZ);
void unitCross(Vec3& out, const Vec3& a, const Vec3& b);
void subtractVec3(Vec3& out, const Vec3& a, const Vec3& b);
void scaleVec3(Vec3& v, float s);
void normalizeVec3(Vec3& v);
// The one degrees-to-radians conversion; the double form serves the turtle,
// which turns in double precision.
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
inline float degToRad(float degrees) { return degrees * static_cast<float>(radiansPerDegree); }
inline double degToRad(double degrees) { return degrees * radiansPerDegree; }

// The distances read only the leading x, y, z of what they are given, so
// records that start with a position can be passed as they are.
float distance3(const float* a, const float* b);
float distanceXY(const float* a, const float* b);
float distanceXZ(const float* a, const float* b);
inline float distance3(const Vec3& a, const Vec3& b) { return distance3(&a.x, &b.x); }
inline float distanceXY(const Vec3& a, const Vec3& b) { return distanceXY(&a.x, &b.x); }
inline float distanceXZ(const Vec3& a, const Vec3& b) { return distanceXZ(&a.x, &b.x); }
