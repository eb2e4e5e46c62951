// The one include for OpenGL: epoxy must come before any other GL header,
// and FLTK's gl.h and GLU then see epoxy's definitions.
#pragma once

#include <epoxy/gl.h>
#include <FL/gl.h>
#include <GL/glu.h>
