#include "platform/sable/ClippedStrip.h"

#include "platform/sable/ContextBase.h"
#include "platform/sable/VertexArray.h"

#include <GL/gl.h>
#include <vector>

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

// The lid over the part of each of the strip's triangles beyond the level (above it with upper, else
// below): the part is cut out in the strip's own heights, then laid at the lid's height with the
// lid's normal, its places taken between the lid's vertices.
void DrawShapedLid(
    CContextBase* context, const CSVertex* strip, const CSVertex* lid, int32_t count, float level, bool upper)
{
    std::vector<CSVertex> triangles;
    const auto beyond = [&](float y) { return upper ? y - level : level - y; };
    for (int32_t t = 0; t + 2 < count; ++t) {
        CSVertex in[3] = {lid[t], lid[t + 1], lid[t + 2]};
        float side[3];
        for (int32_t k = 0; k < 3; ++k)
            side[k] = beyond(strip[t + k].pos.y);
        // Sutherland-Hodgman against one plane: at most four corners.
        CSVertex out[4];
        int32_t made = 0;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t next = (k + 1) % 3;
            if (side[k] >= 0.0f)
                out[made++] = in[k];
            if ((side[k] >= 0.0f) != (side[next] >= 0.0f)) {
                const float f = side[k] / (side[k] - side[next]);
                CSVertex cut = in[k];
                cut.pos.x = in[k].pos.x + (in[next].pos.x - in[k].pos.x) * f;
                cut.pos.y = in[k].pos.y + (in[next].pos.y - in[k].pos.y) * f;
                cut.pos.z = in[k].pos.z + (in[next].pos.z - in[k].pos.z) * f;
                cut.u = in[k].u + (in[next].u - in[k].u) * f;
                cut.v = in[k].v + (in[next].v - in[k].v) * f;
                out[made++] = cut;
            }
        }
        for (int32_t k = 1; k + 1 < made; ++k) {
            triangles.push_back(out[0]);
            triangles.push_back(out[k]);
            triangles.push_back(out[k + 1]);
        }
    }
    if (!triangles.empty())
        context->DrawTriangles(triangles.data(), int32_t(triangles.size()));
}

void DrawClippedLid(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount, bool upper)
{
    if (!context || !lid)
        return;
    if (!strip || count < 3) {
        context->DrawStrip(lid, lidCount);
        return;
    }
    if (lidCount == count)
        DrawShapedLid(context, strip, lid, count, level, upper);
}

} // namespace

void DrawClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float high, float low)
{
    Draw(context, strip, count, true, high, true, low);
}

void DrawLowClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount)
{
    if (!lid)
        Draw(context, strip, count, true, level, false, 0.0f);
    DrawClippedLid(context, strip, count, level, lid, lidCount, true);
}

void DrawHighClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount)
{
    if (!lid)
        Draw(context, strip, count, false, 0.0f, true, level);
    DrawClippedLid(context, strip, count, level, lid, lidCount, false);
}
