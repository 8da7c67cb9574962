// The document window's information lines in the control palette, its pointer shapes while the
// pointer hovers over the view or the rendered image, and the focus when the program comes back.
#include "application/editing/ManipulationObject.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/ProgramCursors.h"
#include "application/ui/UICmFunction.h"
#include "framework/elements/Element.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <cstdio>
#include <memory>

namespace {

// Another of the program's windows (a palette) lies on the window at the desktop point: the pointer
// is over that one, not over the window.
bool CoveredAt(const CCanvas& window, const C2iVector& at)
{
    const intptr_t own = window.DestWindow();
    // Without a real window of its own nothing can lie on top, so the point counts as uncovered.
    if (!px::IsWin(own))
        return false;
    const px::Window top = px::WindowFromPoint(at.x, at.y);
    return top != px::kNoWindow && top != own;
}

// Entries of "image info" with the conversions they take and the built-in texts.
struct SInfoText {
    uint32_t entry;
    const char* kinds;
    const char* text;
};
constexpr SInfoText kImageSize {1, "ll", "12%ld x %ld pixels"};
constexpr SInfoText kOneObject {2, "l", "12%ld object"};
constexpr SInfoText kObjects {3, "l", "12%ld objects"};
constexpr SInfoText kTriangles {4, "l", "12%ld triangles"};
// The two leading digits belong to the string, not to the count: this is "12" followed by "1
// triangle".
constexpr SInfoText kOneTriangle {7, "", "121 triangle"};
constexpr SInfoText kNoTriangles {8, "", "12No triangles"};
constexpr SInfoText kNoObjects {9, "", "12No objects"};
// Objects left out of the information: hidden ones, and the sun light.
constexpr uint32_t kHiddenState = 0x10;
constexpr uint32_t kSunClass = FourCharCode("sunl");
constexpr size_t kLineSize = 256;

// The window's "image info" list, held while it is read.
class CInfoTexts {
public:
    explicit CInfoTexts(CResourceEnv* env)
    {
        if (env == nullptr)
            return;
        if (PoolCreateOwned(m_texts, *env, "image info", CIxText::kNoIndex) != kErrNone
            || PoolCreateOwned(m_hold, m_texts.get(), true) != kErrNone || m_texts->Result() != kErrNone
            || m_hold->Result() != kErrNone) {
            m_hold.reset();
            m_texts.reset();
        }
    }
    // The entry when it takes what is passed, else the built-in text.
    const char* Format(const SInfoText& info) const
    {
        // A missing list, an index past its end, an empty entry or one with other conversions all
        // fall back to the built-in text. The check matters because the result is used as a
        // format, and a wrong conversion would misread the arguments.
        if (!m_texts || info.entry >= m_texts->Entries())
            return info.text;
        const char* text = m_texts->Text(info.entry);
        return text != nullptr && text[0] != '\0' && FormatTakes(text, info.kinds) ? text : info.text;
    }

private:
    std::unique_ptr<CIxText> m_texts;
    std::unique_ptr<CIxTxHolder> m_hold;
};

bool Hidden(const C3dObject& object)
{
    return (object.Flags() & kHiddenState) != 0;
}

// The hand shapes while Space is held; false without Space.
bool HandCursor(bool optionHand)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || appl->SpaceDown() == 0)
        return false;
    const bool command = appl->CommandDown() != 0;
    const bool option = appl->OptionDown() != 0;
    int32_t shape = kOpenHandCursor;
    if (command && option)
        shape = kHandCommandOptionCursor;
    else if (command)
        shape = kHandCommandCursor;
    else if (option && optionHand)
        shape = kHandOptionCursor;
    SetPointerKind(shape, 1);
    return true;
}

} // namespace

int32_t CDocWindow::ShowSceneInfo()
{
    // The flag is shared with ShowImageInfo: once either has sent its lines, both stay quiet until
    // it is cleared. This keeps a hovering pointer from broadcasting again and again.
    if (m_bDragging != 0 || m_bImageInfoShown != 0)
        return kErrNone;
    C3dObjectSpoolTable& table = m_document.ObjectTable();
    CHolder hold(&table);
    if (!hold.IsHeld())
        return kErrMemory;
    CSelection& selection = m_document.Selection();
    int32_t objects = 0;
    int32_t triangles = 0;
    // With a selection only its visible objects count, and each adds whatever its own triangle
    // count gives, groups included.
    if (selection.Count() > 0) {
        uint32_t index = 0;
        while (C3dObject* object = selection.Next(index)) {
            if (Hidden(*object))
                continue;
            ++objects;
            triangles += object->TriangleCount();
        }
    } else {
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr || Hidden(*object) || object->ClassTag() == kSunClass)
                continue;
            ++objects;
            // In the whole table a group's members have entries of their own, so the group counts
            // as an object but adds no triangles. A group of two members with 12 triangles each
            // gives 3 objects and 24 triangles.
            if (!object->IsCamera() && !object->IsGroup())
                triangles += object->TriangleCount();
        }
    }

    const CInfoTexts texts(InterfaceEnv());
    // Room for the two digits, a name of up to 255 characters and the end mark: 258 of 260 bytes.
    char first[kLineSize + 4] = {};
    char second[kLineSize] = {};
    C3dObject* only = selection.Count() == 1 ? selection.First() : nullptr;
    // A single selected object shows its name instead of a count, except under Kanji, where the
    // count stays.
    if (only != nullptr && !CIntlSupport::IsKanji()) {
        char name[kLineSize] = {};
        // A camera is first asked for its special name. If that fails, or for any other object,
        // the object's own name is used, and a null name becomes an empty one.
        if (!only->IsCamera() || SpecialObjectNameOf(only, name) != kErrNone)
            std::snprintf(name, sizeof name, "%s", only->Name() != nullptr ? only->Name() : "");
        std::snprintf(first, sizeof first, "13%s", name);
    } else if (objects == 0) {
        std::snprintf(first, sizeof first, "%s", texts.Format(kNoObjects));
    } else {
        // The count is cast to long because the conversions are %ld.
        FormatChecked(first, sizeof first, texts.Format(objects == 1 ? kOneObject : kObjects), long(objects));
    }
    if (triangles == 0)
        std::snprintf(second, sizeof second, "%s", texts.Format(kNoTriangles));
    else if (triangles == 1)
        std::snprintf(second, sizeof second, "%s", texts.Format(kOneTriangle));
    else
        FormatChecked(second, sizeof second, texts.Format(kTriangles), long(triangles));
    static_cast<void>(ShowHelp(first, second));
    m_bImageInfoShown = 1;
    return kErrNone;
}

// A given point is in window coordinates; with null the pointer's present place is used. The order
// of the tests decides what wins: movie preview, window edge, covering palette, hand shapes, scene
// camera, then the manipulator.
int32_t CDocWindow::SceneHoverFeedback(const C2iVector* point)
{
    if (m_bMoviePreviewShown != 0) {
        if (point == nullptr || m_pDocImage == nullptr)
            return MoviePreviewHover(nullptr);
        const C2iVector origin = InWindow(*m_pDocImage).TopLeft();
        // The preview expects coordinates relative to the image, so the image's corner in the
        // window is subtracted.
        const C2iVector local(point->x - origin.x, point->y - origin.y);
        return MoviePreviewHover(&local);
    }
    CAppl* appl = CAppl::Appl();
    const C2iVector origin = LocalToPelixDesktop(C2iVector(0, 0));
    C2iVector local;
    if (point != nullptr) {
        local = *point;
    } else if (appl != nullptr) {
        const C2iVector at = appl->PointerLoc();
        // Desktop to window coordinates: a pointer at (500, 300) over a window whose corner is at
        // (420, 250) becomes (80, 50).
        local = C2iVector(at.x - origin.x, at.y - origin.y);
    }
    const CiRect window = Local();
    if (local.x < 0 || local.y < 0 || local.x >= window.Width() || local.y >= window.Height())
        return kErrNone;
    // A palette over the view covers it: its help line must not give way to the scene's lines.
    if (point == nullptr && CoveredAt(*this, C2iVector(local.x + origin.x, local.y + origin.y)))
        return kErrNone;
    C3dCamera* current = m_document.ActiveCamera();
    // The Option hand is offered only while one of these two standard cameras is the view.
    const bool optionHand = current == m_document.StandardCamera(0)
        || current == m_document.StandardCamera(C3dDocument::kDirector);
    if (HandCursor(optionHand))
        return kErrNone;
    const CiRect view = PreviewViewRect();
    const C2iVector inView(local.x - view.left, local.y - view.top);
    C3dCamera* scene = m_document.StandardCamera(0);
    if (scene != nullptr && scene->IsSelectable() && scene->IsNearSightLine(inView)) {
        SetPointerKind(kFourArrowsCursor, 1);
    } else if (m_document.Selection().Count() == 0 || m_pCurrentManip == nullptr
        || m_pCurrentManip->Drag(m_draw, inView) == CManipulationObject::kNotTaken) {
        SetPointerKind(0, 1);
    }
    return ShowSceneInfo();
}

int32_t CDocWindow::ImageHoverFeedback()
{
    if (HandCursor(true))
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrNone;
    const C2iVector origin = LocalToPelixDesktop(C2iVector(0, 0));
    const C2iVector at = appl->PointerLoc();
    const C2iVector local(at.x - origin.x, at.y - origin.y);
    const CiRect window = Local();
    // Over a palette lying on the window the pointer is not over the window.
    if (CoveredAt(*this, at))
        return kErrNone;
    // Outside the window no pointer shape is set, but the image lines below are still sent.
    if (local.x >= 0 && local.y >= 0 && local.x < window.Width() && local.y < window.Height()) {
        const auto inside = [&local](const CElement* element) {
            if (element == nullptr || element->Visible() == 0)
                return false;
            const CiRect r = InWindow(*element);
            return local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom;
        };
        // Tested before the image, so the plain pointer wins where the patch frame overlaps it.
        if (inside(m_pPatchFrame))
            SetPointerKind(0, 1);
        else if (inside(m_pDocImage))
            SetPointerKind(kMagnifierCursor, 1);
        else
            SetPointerKind(0, 1);
    }
    return ShowImageInfo();
}

int32_t CDocWindow::ShowImageInfo()
{
    if (m_bImageInfoShown != 0)
        return kErrNone;
    const CInfoTexts texts(InterfaceEnv());
    char name[kLineSize] = {};
    // Two bytes shorter than the line, so that "12" and the longest converted title still fit: 2 +
    // 253 + 1 = 256.
    char converted[kLineSize - 2] = {};
    CIntlSupport::CharMacToWin(converted, m_document.Title() != nullptr ? m_document.Title() : "");
    std::snprintf(name, sizeof name, "12%s", converted);
    // The size of the picture shown, the rendered image.
    const C2iVector size = DocumentImageSize();
    char line[kLineSize] = {};
    FormatChecked(line, sizeof line, texts.Format(kImageSize), long(size.x), long(size.y));
    static_cast<void>(ShowHelp(name, line));
    m_bImageInfoShown = 1;
    return kErrNone;
}

// Takes the keyboard focus back unless the current modality level differs from this window's, so
// that a modal window on another level keeps it.
int32_t CDocWindow::HandleResume(CPlatformData*)
{
    if (CmdFunction() == nullptr || CmdFunction()->ModalityLevel() == Level())
        px::SetFocusWin(DestWindow());
    return kErrNone;
}
