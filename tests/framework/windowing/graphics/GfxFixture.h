// Graphics-context tests: a hidden canvas whose window surface the contexts draw on, cleared to a
// known colour, and pixels read back from it; the application's spool environment is the image
// tests' own.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/canvas/Canvas.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace gfxtest {

// While it lives the application's spool environment is the image tests' own (text caches and
// resource files need one).
class CSpoolScope {
public:
    CSpoolScope()
        : m_previous(CApplCore::appl_->SpoolEnv())
    {
        CApplCore::appl_->SetSpoolEnv(&imagetest::Env());
    }
    ~CSpoolScope() { CApplCore::appl_->SetSpoolEnv(m_previous); }
    CSpoolScope(const CSpoolScope&) = delete;
    CSpoolScope& operator=(const CSpoolScope&) = delete;

private:
    CSpoolEnv* m_previous;
};

inline constexpr uint32_t kPaper = 0xFF000000u;

// The interface faces of the built "system.dat".
inline std::unique_ptr<CResourceEnv> SystemEnv()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

class CanvasTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        spool = std::make_unique<CSpoolScope>();
        const CImVector paper(kPaper);
        canvas
            = std::make_unique<CCanvas>(CiRect(0, 0, kHeight, kWidth), 0, CCanvas::kStylePopup, &paper, 100);
        ASSERT_TRUE(canvas->IsValid());
        ASSERT_NE(Surface(), nullptr);
        Clear(kPaper);
    }
    void TearDown() override
    {
        canvas.reset();
        spool.reset();
        sdltest::LayerTest::TearDown();
    }

    CArgbSurface* Surface() const { return px::WinSurface(canvas->DestWindow()); }
    uint32_t Pixel(int32_t x, int32_t y) const { return Surface()->Pixel(x, y); }
    void Clear(uint32_t argb) const
    {
        Surface()->SetClip(nullptr);
        Surface()->Fill(tagRECT {0, 0, kWidth, kHeight}, argb);
    }
    int32_t Count(uint32_t argb) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                n += Pixel(x, y) == argb;
        return n;
    }

    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;
    std::unique_ptr<CCanvas> canvas;
    std::unique_ptr<CSpoolScope> spool;
};

} // namespace gfxtest
