/*
 * Defines GL and off-screen entry points under their usual names, each a thin forwarder to the
 * function of the same name in a library opened at run time. The first call to a forwarder asks
 * COSMesaLibrary::Symbol for its target, and Symbol asks Handle, which loads the library if
 * nothing has done so yet. Both results live in function-local statics, so later calls cost little
 * more than a null test and an indirect call. A failed load or a missing name is kept in the same
 * way and not tried again during the run.
 */
#include "platform/OSMesaLibrary.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <dlfcn.h>

namespace px {

namespace {

// The initialiser of the static runs once even when several threads arrive together; the others
// wait until dlopen returns. There is no matching dlclose: the forwarders below keep raw pointers
// into the library, and unloading it would leave them dangling.
void* Handle()
{
    // The system's own copy by its library name; local, so that its symbols never stand for ours.
    static void* const handle = dlopen("libOSMesa.so.8", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

} // namespace

// A first call here pays for the whole load. The answer then holds for the rest of the run, as a
// null handle is kept just like a good one.
bool COSMesaLibrary::Available()
{
    return Handle() != nullptr;
}

// dlsym on this handle searches the library and what it depends on, not the program, so "glEnd"
// gives the library's function and not the forwarder of that name below. The result is untyped;
// the caller casts it to the right function type.
void* COSMesaLibrary::Symbol(const char* name)
{
    void* handle = Handle();
    // The null test matters: glibc takes a null handle as RTLD_DEFAULT and searches the program's
    // global symbols, where it could find the forwarder itself, which would then call itself
    // without end.
    return handle ? dlsym(handle, name) : nullptr;
}

} // namespace px

// Each entry point resolves its target once (thread-safe static) and forwards to it.
#define T55_GL_TARGET(name)                                                                                  \
    static const auto forward = reinterpret_cast<decltype(&::name)>(px::COSMesaLibrary::Symbol(#name))
// params is the parenthesised parameter list and args the matching call list: glEnd with (void)
// and () becomes a function that ends in "forward ();". The pointer type is taken from the
// header's declaration of the name, and a params list that disagrees with that declaration does
// not compile.
#define T55_GL_VOID(name, params, args)                                                                      \
    void GLAPIENTRY name params                                                                              \
    {                                                                                                        \
        T55_GL_TARGET(name);                                                                                 \
        if (forward)                                                                                         \
            forward args;                                                                                    \
    }
// none is what the caller gets without a target, so it has to read as failure or "no": glGenLists
// gives 0, which GL never uses as the name of a list, and glIsEnabled gives GL_FALSE.
#define T55_GL_VALUE(type, name, params, args, none)                                                         \
    type GLAPIENTRY name params                                                                              \
    {                                                                                                        \
        T55_GL_TARGET(name);                                                                                 \
        return forward ? forward args : none;                                                                \
    }

extern "C" {

// Functions that answer through a pointer, such as glGetIntegerv and glGenTextures, leave the
// caller's memory as it was when there is no target; a caller that may run without the library has
// to set that memory beforehand.
T55_GL_VALUE(OSMesaContext, OSMesaCreateContextExt,
    (GLenum format, GLint depthBits, GLint stencilBits, GLint accumBits, OSMesaContext sharelist),
    (format, depthBits, stencilBits, accumBits, sharelist), nullptr)
T55_GL_VOID(OSMesaDestroyContext, (OSMesaContext ctx), (ctx))
T55_GL_VALUE(GLboolean, OSMesaMakeCurrent,
    (OSMesaContext ctx, void* buffer, GLenum type, GLsizei width, GLsizei height),
    (ctx, buffer, type, width, height), GL_FALSE)
T55_GL_VALUE(OSMesaContext, OSMesaGetCurrentContext, (void), (), nullptr)
T55_GL_VOID(OSMesaPixelStore, (GLint pname, GLint value), (pname, value))

T55_GL_VOID(glAlphaFunc, (GLenum func, GLclampf ref), (func, ref))
T55_GL_VOID(glBegin, (GLenum mode), (mode))
T55_GL_VOID(glBindTexture, (GLenum target, GLuint texture), (target, texture))
T55_GL_VOID(glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
T55_GL_VOID(glCallList, (GLuint list), (list))
T55_GL_VOID(glClear, (GLbitfield mask), (mask))
T55_GL_VOID(
    glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha))
T55_GL_VOID(glClearDepth, (GLclampd depth), (depth))
T55_GL_VOID(glClipPlane, (GLenum plane, const GLdouble* equation), (plane, equation))
T55_GL_VOID(glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
T55_GL_VOID(glDeleteLists, (GLuint list, GLsizei range), (list, range))
T55_GL_VOID(glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
T55_GL_VOID(glDepthFunc, (GLenum func), (func))
T55_GL_VOID(glDepthMask, (GLboolean flag), (flag))
T55_GL_VOID(glDisable, (GLenum cap), (cap))
T55_GL_VOID(glEnable, (GLenum cap), (cap))
T55_GL_VOID(glEnd, (void), ())
T55_GL_VOID(glEndList, (void), ())
T55_GL_VOID(glFinish, (void), ())
T55_GL_VALUE(GLuint, glGenLists, (GLsizei range), (range), 0)
T55_GL_VOID(glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
T55_GL_VOID(glGetDoublev, (GLenum pname, GLdouble* params), (pname, params))
T55_GL_VOID(glGetIntegerv, (GLenum pname, GLint* params), (pname, params))
T55_GL_VALUE(GLboolean, glIsEnabled, (GLenum cap), (cap), GL_FALSE)
T55_GL_VOID(glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params))
T55_GL_VOID(glLightModeli, (GLenum pname, GLint param), (pname, param))
T55_GL_VOID(glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))
T55_GL_VOID(glLightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))
T55_GL_VOID(glLineStipple, (GLint factor, GLushort pattern), (factor, pattern))
T55_GL_VOID(glLineWidth, (GLfloat width), (width))
T55_GL_VOID(glLoadIdentity, (void), ())
T55_GL_VOID(glLoadMatrixf, (const GLfloat* m), (m))
T55_GL_VOID(glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))
T55_GL_VOID(glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))
T55_GL_VOID(glMatrixMode, (GLenum mode), (mode))
T55_GL_VOID(glNewList, (GLuint list, GLenum mode), (list, mode))
T55_GL_VOID(glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz))
T55_GL_VOID(glOrtho,
    (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal, GLdouble farVal),
    (left, right, bottom, top, nearVal, farVal))
T55_GL_VOID(glPixelStorei, (GLenum pname, GLint param), (pname, param))
T55_GL_VOID(glPointSize, (GLfloat size), (size))
T55_GL_VOID(glPolygonMode, (GLenum face, GLenum mode), (face, mode))
T55_GL_VOID(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
T55_GL_VOID(glShadeModel, (GLenum mode), (mode))
T55_GL_VOID(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
T55_GL_VOID(glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))
T55_GL_VOID(glTexImage2D,
    (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
        GLenum format, GLenum type, const GLvoid* pixels),
    (target, level, internalFormat, width, height, border, format, type, pixels))
T55_GL_VOID(glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
T55_GL_VOID(glVertex2d, (GLdouble x, GLdouble y), (x, y))
T55_GL_VOID(glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
T55_GL_VOID(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

} // extern "C"
