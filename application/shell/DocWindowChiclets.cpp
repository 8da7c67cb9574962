// The chiclets, the small buttons of the "doc image" tree that stand beside the selection in the 3D
// view, and the patch frame that marks the render area on the rendered image: their placing, their
// compositing into the view image and their element procedures.
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"

namespace {

// The order of the column, top down; the land chiclets follow it.
constexpr CDocWindow::EChiclet kColumn[] = {CDocWindow::kAttrChiclet, CDocWindow::kFamilyChiclet,
    CDocWindow::kLinkChiclet, CDocWindow::kTargetChiclet, CDocWindow::kMatChiclet, CDocWindow::kEditChiclet,
    CDocWindow::kGroupChiclet, CDocWindow::kUngroupChiclet};
// Rows and columns of the family chiclet's swatch.
constexpr int32_t kSwatchFirst = 3;
// Both ends are inclusive, so the swatch covers columns and rows 3 to 10, eight by eight pixels.
constexpr int32_t kSwatchLast = 10;
// The patch frame's border.
constexpr uint32_t kPatchBorder = 0xFF787878u;
// Each chiclet overlaps the one above it by this much.
constexpr int32_t kChicletOverlap = 2;

// Yields null for a null chiclet as well as for an element that is not an image element, so
// callers need a single test.
CImage* ChicletImage(const CElement* chiclet)
{
    const auto* image = dynamic_cast<const CImElement*>(chiclet);
    return image != nullptr ? image->Image() : nullptr;
}

int32_t Height(const CElement* element)
{
    return element != nullptr ? element->Location().Height() : 0;
}

} // namespace

// This order differs from the column's: mat stands first here but fifth in kColumn. Look names up
// by index, not by position on screen.
const char* const CDocWindow::kChicletNames[kChiclets]
    = {"mat chiclet", "attr chiclet", "edit chiclet", "group chiclet", "ungroup chiclet", "family chiclet",
        "land up chiclet", "land down chiclet", "target chiclet", "link chiclet"};

// Bit n of `which` stands for the chiclet with index n, and `count` serves the overflow estimate
// alone. User data 1 ends as 1 on the chiclets placed and 0 on the rest.
void CDocWindow::PlaceChiclets(const C2iVector& at, int32_t count, uint32_t which)
{
    for (CElement* chiclet : m_chiclets)
        if (chiclet != nullptr) {
            // Starting from hidden keeps a chiclet that has dropped out of `which` from staying at
            // its former place. With nothing selected, this is the whole effect.
            static_cast<void>(chiclet->Hide(0));
            chiclet->SetUserData1(0);
        }
    if (m_document.SelectedList().Count() == 0)
        return;
    C2iVector point = at;
    // Moves the column up when it would run past the bottom. With at.y 380, five chiclets of
    // height 18 and an image height of 405, the overflow is 380 + 90 - 405 = 65, so the column
    // starts at 315. The overlap is not counted, so the estimate is slightly high.
    const int32_t overflow = at.y + count * Height(m_chiclets[kAttrChiclet]) - ImageSize().y;
    if (overflow > 0)
        point.y -= overflow;
    const auto place = [&](EChiclet index) {
        CElement* chiclet = m_chiclets[index];
        if (chiclet == nullptr || (which & (1u << index)) == 0)
            return;
        // The swatch is repainted before the chiclet is shown, so it appears with the colour of
        // the present selection.
        if (index == kFamilyChiclet)
            static_cast<void>(UpdateFamilyChiclet());
        static_cast<void>(chiclet->SetLocation(point, 0));
        static_cast<void>(chiclet->Show(0));
        chiclet->SetUserData1(1);
        // A chiclet 18 high moves the next one down by 16. Absent or unwanted chiclets return
        // earlier and leave no hole in the column.
        point.y += Height(chiclet) - kChicletOverlap;
    };
    for (const EChiclet index : kColumn)
        place(index);
    // One land chiclet at most is placed. Down wins if both bits are set; with neither set, the
    // call for up finds its bit missing and does nothing.
    place((which & (1u << kLandDownChiclet)) != 0 ? kLandDownChiclet : kLandUpChiclet);
}

// Unlike PlaceChiclets, this leaves user data 1 alone, so the mark of the last placing outlasts
// the hiding.
void CDocWindow::HideChiclets()
{
    for (CElement* chiclet : m_chiclets)
        if (chiclet != nullptr)
            static_cast<void>(chiclet->Hide(0));
}

void CDocWindow::CompositeChiclets()
{
    if (m_pViewImage == nullptr)
        return;
    // Held as changed, because the blends below write into the view image.
    CHolder hold(m_pViewImage, true);
    for (CElement* chiclet : m_chiclets) {
        CImage* image = ChicletImage(chiclet);
        if (image == nullptr || chiclet->Visible() == 0)
            continue;
        // Gives the picture the chiclet's top left as its origin for the blend. The saver must
        // therefore live until BlendIVs has returned.
        const CImStSaver origin(image, chiclet->Location().TopLeft(), true);
        m_pViewImage->BlendIVs(image);
    }
}

// Only the low 24 bits are compared, so 0xFF336699 and 0x00336699 count as the same family. An
// empty selection gives colour 0.
int32_t CDocWindow::UpdateFamilyChiclet()
{
    CElement* chiclet = m_chiclets[kFamilyChiclet];
    C3dObjectTable& selected = m_document.SelectedList();
    int32_t colour = 0;
    for (uint32_t i = 0; i < selected.Count(); ++i) {
        const auto mine = int32_t(selected[i]->FamilyColor() & 0xFFFFFFu);
        if (i == 0) {
            colour = mine;
        } else if (mine != colour) {
            colour = kMixedFamilies;
            break;
        }
    }
    if (chiclet != nullptr) {
        chiclet->SetUserData0(colour);
        // The paint procedure is called directly and reads the colour from user data 0, which must
        // be set first. It ignores its other two arguments.
        static_cast<void>(FamilyChicletPaintProc(chiclet, 0, nullptr));
    }
    return kErrNone;
}

// Call this before relying on the swatch to last. On failure the chiclet keeps the picture it had.
void CDocWindow::OwnFamilyPicture_()
{
    // A picture read from the resource file is read again from it when it is paged out, which would
    // lose the swatch; the chiclet paints into a copy of its own.
    auto* chiclet = dynamic_cast<CImElement*>(m_chiclets[kFamilyChiclet]);
    CImage* picture = chiclet != nullptr ? chiclet->Image() : nullptr;
    if (picture == nullptr)
        return;
    CImage* own = NewSpoolImage(picture->TotalArea().BottomRight());
    if (own == nullptr)
        return;
    bool copied = false;
    {
        // The block ends both holds before the copy is handed to the chiclet or deleted.
        CHolder from(picture);
        CHolder to(own, true);
        copied = from.IsHeld() && to.IsHeld() && own->CopyIVs(picture);
    }
    // Until SetImage succeeds the copy belongs to this method, which must delete it; afterwards
    // the chiclet is told to destroy it.
    if (!copied || chiclet->SetImage(own, 0, 1, 1, 1, 0) != kErrNone) {
        delete own;
        return;
    }
    static_cast<void>(chiclet->SetImAutoDestroy(1));
}

int32_t CDocWindow::ChicletButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    return BroadcastClickProc(self, hit, point, data);
}

int32_t CDocWindow::FamilyChicletPaintProc(CElement* self, uint32_t, CImage*)
{
    CImage* image = ChicletImage(self);
    // Released as changed, so that the swatch is kept when the picture is paged out.
    CHolder hold(image, true);
    if (image == nullptr || !hold.IsHeld())
        return 1;
    const auto colour = uint32_t(self->UserData0()) & 0xFFFFFFu;
    const CiRect total = image->TotalArea();
    // The swatch is cut to the picture: one 8 pixels wide is painted in columns 3 to 7 only.
    for (int32_t y = kSwatchFirst; y <= kSwatchLast && y < total.Height(); ++y)
        for (int32_t x = kSwatchFirst; x <= kSwatchLast && x < total.Width(); ++x) {
            // The top byte of the pixel is kept, so 0x80FFFFFF painted with 0x336699 becomes
            // 0x80336699.
            CImVector* pixel = image->At(uint32_t(x), uint32_t(y));
            *pixel = CImVector((pixel->Get() & 0xFF000000u) | colour);
        }
    return kErrNone;
}

// Returns 0 when the point misses the tab, else the band plus one, so that a click in band 0 still
// differs from a miss.
int32_t CDocWindow::PatchFrameButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    auto* images = reinterpret_cast<CIxImage*>(self->UserData0());
    CImage* current = images != nullptr ? images->Image() : nullptr;
    if (current == nullptr)
        return 0;
    CiRect area = PatchArea();
    if (const CElement* parent = self->Parent(); parent != nullptr)
        area = CiRect::Intersection(area, parent->LocalLocation());
    // Only the top left corner of the clipped patch area is kept; the size becomes that of the tab
    // picture now shown.
    area.right = area.left + current->TotalArea().Width();
    area.bottom = area.top + current->TotalArea().Height();
    const C2iVector at = self->LocalToParent(point);
    if (!area.Contains(at))
        return 0;
    const int32_t y = at.y - area.top;
    const int32_t band = y < kPatchBand1 ? 0 : y < kPatchBand2 ? 1 : 2;
    // A band without its own picture keeps the one shown.
    static_cast<void>(images->SetIndex(uint32_t(band)));
    hit = self;
    static_cast<void>(self->Notification(
        CUIMessage(CUIMessage::kCommand, self, C2iVector(band, band), C2iVector(0, 0), 0), self));
    return band + 1;
}

int32_t CDocWindow::PatchFrameRenderProc(CElement* self, uint32_t, CImage* image)
{
    if (image == nullptr)
        return kErrMemory;
    const CiRect area = self->LocalLocation();
    {
        const CImAcSaver keep(image, image->TotalArea());
        // Four strips one pixel thick, given as top, left, bottom, right.
        for (const CiRect& edge : {CiRect(area.top, area.left, area.top + 1, area.right),
                 CiRect(area.bottom - 1, area.left, area.bottom, area.right),
                 CiRect(area.top, area.left, area.bottom, area.left + 1),
                 CiRect(area.top, area.right - 1, area.bottom, area.right)}) {
            // An edge wholly outside the image is skipped and one partly outside is shortened, so
            // a frame that overhangs the image is no error.
            const CiRect clipped = CiRect::Intersection(edge, image->TotalArea());
            if (!clipped.Empty() && (!image->SetActiveArea(clipped) || !image->SetIVs(kPatchBorder)))
                return kErrMemory;
        }
    }
    const auto* images = reinterpret_cast<const CIxImage*>(self->UserData0());
    CImage* tab = images != nullptr ? images->Image() : nullptr;
    if (tab == nullptr)
        return kErrNone;
    // The tab stands to the left of the frame with their tops level: for a frame at x 100 and a
    // tab 20 wide, it starts at x 80.
    const CImStSaver origin(tab, C2iVector(area.left - tab->TotalArea().Width(), area.top), true);
    return image->BlendIVs(tab) ? kErrNone : kErrMemory;
}
