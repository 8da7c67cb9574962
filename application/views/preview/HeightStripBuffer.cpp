/*
 * Builds and frees the strip storage as a unit: Create makes every part, checks them together,
 * wires them up and sets m_bValid last. A failure at any of these steps goes through Destroy,
 * which the destructor and a repeated Create also use, so partly built storage is not left behind.
 */
#include "application/views/preview/HeightStripBuffer.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/VertexArray.h"

#include <new>
#include <vector>

CHeightStripBuffer::CHeightStripBuffer(CContextBase* context, int32_t n)
    : m_nCount(n)
{
    if (Create(context) != kErrNone && CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(kErrMemory);
}

CHeightStripBuffer::~CHeightStripBuffer()
{
    static_cast<void>(Destroy());
}

int32_t CHeightStripBuffer::Create(CContextBase* context)
{
    static_cast<void>(Destroy());
    // The upper limit keeps kRing * (n + 1), that is 3n + 3, within an int32_t; 2n + 2 then fits
    // as well.
    if (context == nullptr || m_nCount < 1 || m_nCount > (INT32_MAX - 3) / 3)
        return kErrMemory;
    const int32_t n = m_nCount;
    m_pIndex = new (std::nothrow) int32_t[size_t(n) + 2]();
    m_pSurface = context->NewVertexArray(kRing * (n + 1));
    m_pCaps = context->NewVertexArray(kRing * (n + 1));
    m_pNode = context->NewNode();
    m_pGeometry = context->NewGeometry();
    bool made = m_pIndex != nullptr && m_pSurface != nullptr && m_pCaps != nullptr && m_pNode != nullptr
        && m_pGeometry != nullptr;
    if (made) {
        m_pGeometry->SetVertexOpt(m_pSurface);
        m_pNode->SetOptGeo(m_pGeometry);
        try {
            // The zeros only give both primitives their length; EmitStrips and EmitSides write the
            // real indices before drawing.
            const std::vector<int32_t> indices(size_t(2 * n + 2), 0);
            for (int32_t i = 0; i < 2 && made; ++i)
                made = m_pGeometry->AddOptimizedPrimitive(COptGeometry::kTriStrip, indices.data(), 2 * n + 2);
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    if (!made) {
        static_cast<void>(Destroy());
        return kErrMemory;
    }
    m_bValid = true;
    return kErrNone;
}

int32_t CHeightStripBuffer::Destroy()
{
    // Deleting a null pointer does nothing, so this also serves a half-made buffer. Clearing the
    // pointers afterwards makes a second call harmless.
    delete[] m_pIndex;
    delete m_pCaps;
    delete m_pNode;
    delete m_pGeometry;
    delete m_pSurface;
    m_pIndex = nullptr;
    m_pCaps = nullptr;
    m_pNode = nullptr;
    m_pGeometry = nullptr;
    m_pSurface = nullptr;
    m_bValid = false;
    return kErrNone;
}
