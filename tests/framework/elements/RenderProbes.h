// Probes for the rendering tests: a root whose passes the tests call, a canvas that installs it and
// records the repaints asked of it, render procedures that record element, layer and area and fill
// the area with the element's colour (user word 0), and elements with an opaque part or a direct
// image of their own.
#pragma once

#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace probes {

inline constexpr uint32_t kBackground = 0xFF102030u;
inline constexpr uint32_t kRed = 0xFFE02020u;
inline constexpr uint32_t kGreen = 0xFF20C040u;
inline constexpr uint32_t kBlue = 0xFF2040E0u;
inline constexpr uint32_t kPointerColour = 0xFFFFFF00u;

// The application's spool environment for a test's element systems and images, the former one
// put back at the end.
class CSpoolScope {
public:
    CSpoolScope()
        : m_previous(CApplCore::appl_->SpoolEnv())
        , m_spool(std::make_unique<CSpoolEnv>())
    {
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
    }
    ~CSpoolScope() { CApplCore::appl_->SetSpoolEnv(m_previous); }
    CSpoolScope(const CSpoolScope&) = delete;
    CSpoolScope& operator=(const CSpoolScope&) = delete;

private:
    CSpoolEnv* m_previous = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
};

struct SRecord {
    std::string name;
    uint32_t layer = 0;
    CiRect area;
};

inline std::vector<SRecord>& Records()
{
    static std::vector<SRecord> records;
    return records;
}

// Records the call and, on layer 0, fills the active area with the element's colour.
inline int32_t Paint(CElement* self, uint32_t layer, CImage* image)
{
    Records().push_back({self->Name(), layer, image->LogicalActiveArea()});
    if (layer == 0 && self->UserData0() != 0)
        image->SetIVs(uint32_t(self->UserData0()));
    return 0;
}

inline uint32_t PixelOf(CImage& image, int32_t x, int32_t y)
{
    CImNavigator nav(&image);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

class CProbeRoot : public CHoElement {
public:
    using CHoElement::CHoElement;
    using CHoElement::RenderBlitEntries;
    using CHoElement::RenderDirect;
    using CHoElement::RenderProcess;
    using CHoElement::RenderSetup;
    using CHoElement::SetProcessSwitch;
};

class CProbeCanvas : public CHoCanvas {
public:
    explicit CProbeCanvas(const CiRect& destination)
        : CHoCanvas(destination, nullptr, 0, kStylePopup, nullptr, kResPriority)
    {
        if (!CHoCanvas::IsValid())
            return;
        auto* probe = new CProbeRoot(
            this, CElemCreate(CiRect(0, 0, destination.Height(), destination.Width()), 1, 1, 0, rootname));
        static_cast<void>(probe->SetOptions(15, 1));
        static_cast<void>(probe->SetPositioning(C2Vector(0.0f, 0.0f), 1));
        static_cast<void>(probe->SetScaling(C2Vector(1.0f, 1.0f), 1));
        static_cast<void>(probe->Show(1));
        ReplaceHoElement_(probe);
        m_probe = probe;
    }
    CProbeRoot* Root() const { return m_probe; }
    std::vector<CiRect>& Repaints() { return m_repaints; }

    bool Repaint(const CiRect* rect) override
    {
        m_repaints.push_back(rect ? *rect : Local());
        return CHoCanvas::Repaint(rect);
    }

    using CHoCanvas::PoRender;
    using CHoCanvas::PoRerender;
    using CHoCanvas::RepaintDriver;
    using CHoCanvas::RepaintNoPointer;

private:
    CProbeRoot* m_probe = nullptr;
    std::vector<CiRect> m_repaints;
};

// A child of parent at location with the priority, the blitter flag and a painting procedure.
inline CElement* Child(CElement* parent, const char* name, const CiRect& location, int32_t priority,
    uint8_t blitter, uint32_t colour)
{
    auto* child = new CElement(CElemCreate(location, 1, 1, blitter, name));
    child->SetRender(Paint);
    child->SetUserData0(intptr_t(colour));
    EXPECT_EQ(parent->AddDescendent(child, priority), 0) << name;
    return child;
}

// Paints its whole location opaquely.
class COpaqueElement : public CElement {
public:
    using CElement::CElement;
    bool Transparent(CiRect& opaque) override
    {
        opaque = LocalLocation();
        return false;
    }
};

// Hands over an image of its own, filled with its colour.
class CDirectElement : public CElement {
public:
    CDirectElement(const CElemCreate& create, uint32_t colour)
        : CElement(create)
    {
        const CiRect at = create.Location();
        m_image = new CImage(
            CImCreation(CAppl::Appl()->SpoolEnv(), uint32_t(at.Width()), uint32_t(at.Height())), CImParms());
        if (m_image && m_image->IsValid())
            m_image->SetIVs(colour);
    }
    ~CDirectElement() override { delete m_image; }
    CImage* Image() const { return m_image; }
    int32_t DirectBlitImage(CImage*& image, C2iVector& origin, CiRect& rect) override
    {
        const CiRect local = LocalLocation();
        m_image->SetLogicalOrigin(C2iVector(local.left, local.top));
        m_image->ResetActiveArea();
        image = m_image;
        origin = m_image->LogicalOrigin();
        rect = local;
        return 0;
    }

private:
    CImage* m_image = nullptr;
};

} // namespace probes
