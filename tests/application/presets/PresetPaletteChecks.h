// What the tests of both preset palettes read and check the same way: the table's identities and
// marks in grid order, the item scroll's walk to its ends, and a palette settled on the screen.
#pragma once

#include "application/presets/PresetPalette.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Platform.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace presettest {

// The identities, or with marks the marks, of the table in grid order.
inline std::vector<int32_t> TableColumn(const CPresetPalette& palette, bool marks)
{
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < palette.PresetCount(); ++i) {
        int32_t identity = 0;
        int32_t mark = 0;
        EXPECT_TRUE(palette.PresetAt(i, identity, mark));
        out.push_back(marks ? mark : identity);
    }
    return out;
}

inline std::vector<int32_t> Identities(const CPresetPalette& palette)
{
    return TableColumn(palette, false);
}

inline std::vector<int32_t> Marks(const CPresetPalette& palette)
{
    return TableColumn(palette, true);
}

// Which image of its list the scroll item shows: 0 at the first preset, 2 at the end, 1 between.
inline uint32_t ScrollItemImage(const CPresetPalette& palette)
{
    const auto* item = dynamic_cast<const CImElement*>(palette.ScrollItem());
    for (uint32_t i = 0; item != nullptr && item->IxImage() != nullptr && i < item->IxImage()->Entries(); ++i)
        if (item->Image() == item->IxImage()->Image(i))
            return i;
    return CIxImage::kNoIndex;
}

// The item scroll stepped on to its end (last) and back up to 0, each step past an end changing
// nothing, the scroll item's image following. The scroll item is a visible image element of three
// images that covers no other element of the palette but its background.
inline void WalkTheItemScrollToItsEnds(CPresetPalette& palette, const char* tree, uint32_t last)
{
    CElement* item = palette.ScrollItem();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->Visible(), 0);
    const auto* image = dynamic_cast<const CImElement*>(item);
    ASSERT_TRUE(image != nullptr && image->IxImage() != nullptr);
    EXPECT_EQ(image->IxImage()->Entries(), 3u);
    CElSystem* children = palette.HoElement()->Descendency();
    ASSERT_NE(children, nullptr);
    for (uint32_t i = 0; i < children->Count(); ++i) {
        CElement* other = nullptr;
        ASSERT_EQ(children->Element(i, other), 0);
        if (other == item || std::string(other->Name()).find("background") != std::string::npos)
            continue;
        EXPECT_TRUE(CiRect::Intersection(other->Location(), item->Location()).Empty()) << other->Name();
    }
    CUIMessage step(CUIMessage::kCommand, "scroll item", "", tree, 0);
    step.m_point1 = C2iVector(0, 1);
    for (uint32_t i = 0; i < last + 10; ++i) {
        EXPECT_EQ(palette.ScrollByItems(step, false), 0);
        EXPECT_EQ(ScrollItemImage(palette), palette.m_firstVisible == last ? 2u : 1u);
    }
    EXPECT_EQ(palette.m_firstVisible, last);
    step.m_point1 = C2iVector(0, -1);
    for (uint32_t i = 0; i < last + 10; ++i)
        EXPECT_EQ(palette.ScrollByItems(step, false), 0);
    EXPECT_EQ(palette.m_firstVisible, 0u);
    EXPECT_EQ(ScrollItemImage(palette), 0u);
}

// The middle of every cell, and of each further element, lies inside the popup's band, so that a
// held pointer can take any preset (or category) shown.
inline void ExpectInsideTheBand(
    const CPresetPalette& palette, std::initializer_list<const CElement*> more = {})
{
    const CElement* root = palette.HoElement();
    ASSERT_NE(root, nullptr);
    const CiRect frame = root->LocalToPelixDesktop(root->LocalLocation());
    std::vector<const CElement*> elements(more);
    for (uint32_t i = 0; i < palette.CellCount(); ++i)
        elements.push_back(palette.Cell(i));
    for (const CElement* element : elements) {
        const CiRect at = element->LocalToPelixDesktop(element->LocalLocation());
        const int32_t middle = (at.top + at.bottom) / 2;
        EXPECT_GE(middle, frame.top + CPresetPalette::kBandTop) << element->Name();
        EXPECT_LE(middle, frame.bottom - CPresetPalette::kBandBottom) << element->Name();
    }
}

// The windows' pending events handled, then the canvases painted and shown.
inline void Settle(std::initializer_list<CUIHostCanvas*> canvases)
{
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    for (CUIHostCanvas* canvas : canvases)
        canvas->Repaint(nullptr);
    SDL_PumpEvents();
}

} // namespace presettest
