#include "platform/sable/ClippedStrip.h"

#include "platform/sable/ContextBase.h"

#include <GL/gl.h>

namespace {

// A plane keeps the points where a x + b y + c z + d >= 0, in the space of the modelview loaded when
// it is set: the strip's own, so the levels are heights of its vertices.
void Clip(GLenum plane, double sign, double level)
{
    const GLdouble equation[4] = {0.0, sign, 0.0, -sign * level};
    glClipPlane(plane, equation);
    glEnable(plane);
}

void Draw(CContextBase* context, const CSVertex* strip, int32_t count, bool high, float highLevel, bool low,
    float lowLevel)
{
    if (!context || !strip || count < 3)
        return;
    context->LoadDirect();
    if (high)
        Clip(GL_CLIP_PLANE0, -1.0, highLevel);
    if (low)
        Clip(GL_CLIP_PLANE1, 1.0, lowLevel);
    context->DrawStrip(strip, count);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
}

} // namespace

void DrawClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float high, float low)
{
    Draw(context, strip, count, true, high, true, low);
}

void DrawLowClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount)
{
    Draw(context, strip, count, true, level, false, 0.0f);
    if (context && lid)
        context->DrawStrip(lid, lidCount);
}

void DrawHighClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount)
{
    Draw(context, strip, count, false, 0.0f, true, level);
    if (context && lid)
        context->DrawStrip(lid, lidCount);
}
