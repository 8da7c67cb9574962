/*
 * Lets plugins count, read and insert the vertices of a path. Each call gets its path through
 * PathOf and translates between CPathVertex and plain numbers. Reading and inserting share
 * ShapingWord, so the six shaping values keep one order in both directions.
 */
#include "application/plugins/HostPathCallbacks.h"

#include "application/animation/paths/PathVertex.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

using namespace hostcb;

namespace {

// The class check in WindowObjectOfClass is what permits the cast; on failure path is null.
int32_t PathOf(void* document, void* handle, C3dPath*& path)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    path = nullptr;
    if (const int32_t code = WindowObjectOfClass(document, handle, C3dObject::kClassPath, window, object);
        code != QV_RESULT_OK)
        return code;
    path = static_cast<C3dPath*>(object);
    return QV_RESULT_OK;
}

void VectorOut(const C3dVector& v, float* out)
{
    out[0] = float(v.x);
    out[1] = float(v.y);
    out[2] = float(v.z);
}

// The six shaping words in the vertex's order.
float* ShapingWord(CPathVertex& vertex, int i)
{
    // The order is part of the plugin interface: tension is word 0 and roll word 5. The index must
    // be 0 to 5, and the pointer lives only as long as the vertex.
    float* words[6]
        = {&vertex.tension, &vertex.continuity, &vertex.bias, &vertex.spare, &vertex.twist, &vertex.roll};
    return words[i];
}

extern "C" {

int32_t GetPathVertexCount(void* document, void* handle, int32_t* out)
{
    C3dPath* path = nullptr;
    if (const int32_t code = PathOf(document, handle, path); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    *out = int32_t(path->VertexCount());
    return QV_RESULT_OK;
}

int32_t GetPathVertex(void* document, void* handle, int32_t index, QVPathVertex* out)
{
    C3dPath* path = nullptr;
    if (const int32_t code = PathOf(document, handle, path); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (index < 0)
        return QV_RESULT_INDEX_NEGATIVE;
    CPathVertex vertex;
    // An index past the last vertex is left for GetVertex to refuse.
    if (path->GetVertex(index, vertex) != kErrNone)
        return QV_RESULT_NOT_FOUND;
    VectorOut(vertex.incoming, out->firstVector);
    VectorOut(vertex.outgoing, out->secondVector);
    out->trailing = int32_t(vertex.flags);
    for (int i = 0; i < 6; ++i)
        std::memcpy(&out->words[i], ShapingWord(vertex, i), sizeof(float));
    VectorOut(vertex.position, out->leading);
    return QV_RESULT_OK;
}

int32_t InsertPathVertex(void* document, void* handle, int32_t index, float a0, float a1, float a2, float b0,
    float b1, float b2, int32_t trailing, int32_t w0, int32_t w1, int32_t w2, int32_t w3, int32_t w4,
    int32_t w5, float l0, float l1, float l2)
{
    C3dPath* path = nullptr;
    if (const int32_t code = PathOf(document, handle, path); code != QV_RESULT_OK)
        return code;
    // Unlike reading, inserting lets -1 through to InsertVertex.
    if (index < -1)
        return QV_RESULT_INDEX_NEGATIVE;
    CPathVertex vertex;
    vertex.incoming = C3dVector {a0, a1, a2};
    vertex.outgoing = C3dVector {b0, b1, b2};
    vertex.flags = uint32_t(trailing);
    const int32_t words[6] = {w0, w1, w2, w3, w4, w5};
    // The words carry the bits of floats, so they are copied and not converted: 1065353216
    // (0x3F800000) becomes 1.0, where a cast would give about a thousand million.
    for (int i = 0; i < 6; ++i)
        std::memcpy(ShapingWord(vertex, i), &words[i], sizeof(float));
    vertex.position = C3dVector {l0, l1, l2};
    if (path->InsertVertex(index, vertex) != kErrNone)
        return QV_RESULT_FAILED;
    // Sent only after a successful insertion, when the path has really changed.
    path->Notify();
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

// Path slots are 227 to 229; the rest of the block is untouched.
void FillPathCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[227] = Slot(&GetPathVertexCount);
    s[228] = Slot(&GetPathVertex);
    s[229] = Slot(&InsertPathVertex);
}
