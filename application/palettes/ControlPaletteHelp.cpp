// The control palette's two help lines above the timecode, the progress shown in them, and the
// heartbeat that runs the nano passes and follows the pointer over the palette's elements.
#include "application/palettes/ControlPalette.h"

#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/22Matrix.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Location flags of the help lines.
constexpr uint32_t kPlaceTopOfTwo = 1088;
// The other two flag values contain this one: 1088 is 1024 plus 64, and 1280 is 1024 plus 256. The
// timecode line is placed with it as well.
constexpr uint32_t kPlaceLine = 1024;
constexpr uint32_t kPlaceTopAlone = 1280;
// Palettes lower than this show their help at the smallest size.
constexpr int32_t kTallPalette = 460;
constexpr int32_t kLargestSize = 22;
constexpr int32_t kSmallSize = 9;
constexpr uint32_t kProgressTicks = 10;
constexpr int32_t kSpaceCursor = 108;

// A text of three or more characters that begins with two digits: its size and the rest; any
// other text shows empty and has no size.
bool SplitSize(const char* text, int32_t& size, const char*& rest)
{
    // Both outputs are set before any test, so a caller that ignores the result still gets size 0
    // and an empty text. For "1245%" they become 12 and "45%"; for "12" alone they stay 0 and
    // empty. The rest points into the given text, so it lasts only as long as that text does.
    size = 0;
    rest = "";
    if (text == nullptr || std::strlen(text) < 3)
        return false;
    // The casts keep a character above 127 from reaching isdigit as a negative number, which is
    // undefined.
    if (std::isdigit(uint8_t(text[0])) == 0 || std::isdigit(uint8_t(text[1])) == 0)
        return false;
    size = (text[0] - '0') * 10 + (text[1] - '0');
    rest = text + 2;
    return true;
}

void ApplySize(CTxElement* element, int32_t size)
{
    // A size of 0 leaves the element's present style as it was, so a text without a size doesn't
    // shrink the line to nothing.
    if (element == nullptr || size <= 0)
        return;
    if (CFoStyle* style = element->TxStyle()) {
        // The size is the scale on both diagonal entries of the matrix, so the glyphs grow equally
        // in width and height.
        style->SetTrans(C22Matrix(float(size), 0.0f, 0.0f, float(size)));
        static_cast<void>(element->TxChanged(1, 1, 0));
    }
}

CiRect Moved(const CiRect& rect, int32_t top, int32_t bottom)
{
    return CiRect(top, rect.left, bottom, rect.right);
}

// The location under the location flags, the stacking kept whatever the flags make of it.
void Place(CTxElement* element, uint32_t flags, const CiRect& rect)
{
    static_cast<void>(element->SetLocation_d(flags, rect, 1));
    if (element->Location() != rect)
        static_cast<void>(element->SetLocation(rect, 1));
}

} // namespace

// The size goes back to the caller because ShowHelpTexts stacks the lines by it. It is settled
// before the element is tested, so it is valid even when there is no element. A text without its
// two digits empties the line.
void CControlPalette::SetHelpLine_(
    CTxElement* element, const char* text, bool clamp, int32_t& size, bool& hasSize)
{
    const char* rest = "";
    hasSize = SplitSize(text, size, rest);
    if (hasSize && clamp) {
        // Sizes from 24 to 99 become 22. The height test comes second and so has the last word: in
        // a palette 459 high, a text that asks for 30 or for 12 is shown at 9 either way.
        if (size > 23)
            size = kLargestSize;
        if (Local().Height() < kTallPalette)
            size = kSmallSize;
    }
    if (!hasSize)
        size = 0;
    if (element == nullptr)
        return;
    ApplySize(element, size);
    static_cast<void>(SetElementLocalText(element, rest, 1, -1));
}

// Takes the upper line from the message's m_name and the lower one from its m_class, then stacks
// them upwards from the timecode's top edge. Whether the lower text has a size decides between the
// layout of two lines and that of one.
void CControlPalette::ShowHelpTexts(const CUIMessage& message)
{
    if (m_topText == nullptr || m_bottomText == nullptr || m_timecode == nullptr)
        return;
    bool topSized = false;
    bool bottomSized = false;
    SetHelpLine_(m_topText, message.m_name, true, m_topSize, topSized);
    int32_t bottomSize = 0;
    const char* bottomRest = "";
    // Split here as well as in SetHelpLine_, since the choice of layout and the test for a leading
    // blank need the result first. The size found here is not limited; the layout uses
    // m_bottomSize, which is.
    bottomSized = SplitSize(message.m_class, bottomSize, bottomRest);
    const CiRect smpte = m_timecode->Location();
    if (bottomSized) {
        static_cast<void>(m_bottomText->Show(0));
        SetHelpLine_(m_bottomText, message.m_class, true, m_bottomSize, bottomSized);
        // With the timecode's top at 200 and sizes of 12 above and 10 below, the lower line runs
        // from 184 to 196 and the upper from 173 to 186, so the two overlap by 2. A lower text
        // that begins with a blank moves the upper line's top to 171.
        const int32_t bottomEdge = smpte.top - 4;
        const int32_t bottomTop = bottomEdge - (m_bottomSize + 2);
        const int32_t topEdge = bottomTop + 2;
        const int32_t topTop = topEdge - (m_topSize + 1 + (bottomRest[0] == ' ' ? 2 : 0));
        Place(m_bottomText, kPlaceLine, Moved(m_bottomText->Location(), bottomTop, bottomEdge));
        Place(m_topText, kPlaceTopOfTwo, Moved(m_topText->Location(), topTop, topEdge));
    } else {
        m_bottomSize = 0;
        static_cast<void>(m_bottomText->Hide(1));
        // This puts the lower edge 4 above the timecode, where the lower of two lines would end. A
        // timecode from 200 to 220 gives 24, and the line runs from 176 to 196.
        const int32_t up = smpte.Height() + 4;
        Place(m_topText, kPlaceTopAlone, Moved(m_topText->Location(), smpte.top - up, smpte.bottom - up));
    }
    static_cast<void>(m_bottomText->Invalidated(1));
    // Kept last: a progress that ends shows them again from these strings themselves, whose texts
    // the message then points into and which an assignment may move.
    m_helpTop = message.m_name != nullptr ? message.m_name : "";
    // The digits of the size are kept in both strings, so showing them again splits and limits
    // them anew, against the palette's height at that time.
    m_helpBottom = message.m_class != nullptr ? message.m_class : "";
}

// Reads two entries of the text list called by the element's name and broadcasts them as a status
// text. It doesn't touch the help lines itself.
void CControlPalette::ShowElementHelp(const char* name, uint32_t lineA, uint32_t lineB)
{
    CResourceEnv* env = ResEnv();
    if (env == nullptr || name == nullptr || CmdFunction() == nullptr)
        return;
    const CIxText list(*env, name, CIxText::kNoIndex);
    if (!list.IsValid())
        return;
    // A missing entry becomes an empty string, which counts as a text without a size. The copies
    // must outlive the broadcast, because the message is built from their character pointers.
    const auto text = [&](uint32_t index) {
        const char* t = list.Text(index);
        return std::string(t != nullptr && t != CIxText::kInvalidText ? t : "");
    };
    const std::string a = text(lineA);
    const std::string b = text(lineB);
    CUIMessage help(CUIMessage::kStatusText, a.c_str(), b.c_str(), nullptr, CUIMessage::kBroadcast);
    static_cast<void>(CmdFunction()->Broadcast(help));
}

void CControlPalette::ClearHelp_()
{
    if (CmdFunction() == nullptr)
        return;
    const CUIMessage clear(CUIMessage::kStatusText, CUIMessage::kBroadcast);
    static_cast<void>(CmdFunction()->Broadcast(clear));
}

void SetTimecodeText(const char* text, bool redraw)
{
    CControlPalette* palette = ControlPalettePointer();
    CTxElement* element = palette != nullptr ? palette->Timecode() : nullptr;
    if (element == nullptr || text == nullptr)
        return;
    const char* former = element->TxString();
    // Compared before the new text is set, since the former pointer may refer to the element's own
    // storage.
    const bool changed = former == nullptr || std::strcmp(former, text) != 0;
    const CiRect place = element->Location();
    static_cast<void>(SetElementLocalText(element, text, 0, -1));
    if (!changed)
        return;
    static_cast<void>(element->SetLocation_d(kPlaceLine, redraw ? 1 : 0));
    // Placing the line again draws it only when its place moved: a new time of the same width (the
    // timecode's always is) is drawn here.
    if (redraw && element->Location() == place)
        static_cast<void>(element->Invalidated(1));
}

// Unlike SetHelpLine_, this applies the size as given, without limits, and keeps the line where it
// is. Progress can therefore use the help lines without changing m_topSize, m_bottomSize or the
// stored help strings.
void SetMultiplexText(CTxElement* element, const char* text)
{
    if (element == nullptr)
        return;
    int32_t size = 0;
    const char* rest = "";
    if (SplitSize(text, size, rest))
        ApplySize(element, size);
    const CiRect place = element->Location();
    static_cast<void>(SetElementLocalText(element, rest, 0, -1));
    // Puts back the place taken before the change, in case the new text altered it.
    static_cast<void>(element->SetLocation(place, 0));
    static_cast<void>(element->Invalidated(1));
}

int32_t ControlPaletteProgress(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* palette = reinterpret_cast<CControlPalette*>(identity);
    // The identity is compared with the current palette before anything is read through it, so a
    // call that arrives for a palette no longer current does nothing.
    if (palette != ControlPalettePointer() || palette == nullptr || parms == nullptr)
        return 0;
    const auto* outer = reinterpret_cast<const CProgress*>(parms->Par1());
    const auto* inner = reinterpret_cast<const CProgress*>(parms->Par0());
    CAppl* appl = CAppl::Appl();
    const uint32_t now = CTimer::Ticks();
    char percent[32];
    switch (parms->Value()) {
    case CProgress::kOutermostCreated:
        SetMultiplexText(palette->m_topText, "");
        SetMultiplexText(palette->m_bottomText, "");
        palette->m_progressStamp = now;
        palette->m_progressPercent = 0;
        break;
    case CProgress::kAdvanced:
        // The unsigned difference stays right when the tick counter wraps. The percentage changes
        // only after more than 10 ticks, which keeps frequent advances from redrawing the line
        // each time.
        if (now - palette->m_progressStamp > kProgressTicks && outer != nullptr) {
            const int32_t value = int32_t(outer->Position() * 100.0f);
            // A value of 0 is not shown, which lets m_progressPercent at 0 mean that no percentage
            // has appeared yet.
            if (value != 0) {
                // The leading 12 is the size, not part of the number: a position of 0.456 gives
                // "1245%", shown as "45%". The stored m_lastProgress skips those two characters.
                std::snprintf(percent, sizeof percent, "12%d%%", int(value));
                SetMultiplexText(palette->m_bottomText, percent);
                palette->m_lastProgress = percent + 2;
                palette->m_progressStamp = now;
                // Tested before the new value is stored, so the pointer turns busy once, at the
                // first percentage. The end of the progress turns it back under the matching
                // condition.
                if (palette->m_progressPercent == 0 && appl != nullptr)
                    appl->SetPointerBusy();
                palette->m_progressPercent = value;
            }
        }
        break;
    case CProgress::kMessage: {
        const char* title = outer != nullptr ? outer->Message() : nullptr;
        if (title == nullptr || title[0] == 0)
            break;
        SetMultiplexText(palette->m_topText, title);
        // The inner progress supplies the lower line only when it is a different one from the
        // outer; otherwise the title would appear twice.
        const char* text = inner != nullptr && inner != outer ? inner->Message() : nullptr;
        if (text != nullptr && text[0] != 0) {
            SetMultiplexText(palette->m_bottomText, text);
        } else if (palette->m_progressPercent != 0) {
            std::snprintf(percent, sizeof percent, "12%d%%", int(palette->m_progressPercent));
            SetMultiplexText(palette->m_bottomText, percent);
        } else {
            // Three characters are the least SplitSize accepts, so this sets size 13 and shows a
            // single blank.
            SetMultiplexText(palette->m_bottomText, "13 ");
        }
        // A message restarts the wait, so its text stays for more than 10 ticks before a
        // percentage can replace it.
        palette->m_progressStamp = now;
        break;
    }
    case CProgress::kOutermostDestroying:
        if (palette->m_progressPercent >= 1 && palette->m_progressPercent <= 99) {
            SetMultiplexText(palette->m_bottomText, "12100%");
            palette->m_lastProgress = "100%";
            palette->m_progressPercent = 100;
        }
        // Must come before the percentage is reset, as a value other than 0 is the record that the
        // pointer was made busy.
        if (palette->m_progressPercent != 0 && appl != nullptr)
            appl->SetPointerReady();
        SetMultiplexText(palette->m_topText, "");
        SetMultiplexText(palette->m_bottomText, "");
        palette->m_progressPercent = 0;
        // The lines the progress took over come back: the information of the selection, the name
        // of the icon under the pointer.
        palette->ShowHelpTexts(CUIMessage(CUIMessage::kStatusText, palette->m_helpTop.c_str(),
            palette->m_helpBottom.c_str(), nullptr, CUIMessage::kBroadcast));
        break;
    default:
        break;
    }
    return 0;
}

int32_t CControlPalette::ControlPaletteHeartbeat(intptr_t identity, const CCFEntryParms*, CCFEntryData*)
{
    auto* palette = reinterpret_cast<CControlPalette*>(identity);
    if (palette != ControlPalettePointer() || palette == nullptr)
        return 0;
    // While another modality level is in force the whole beat is skipped, the nano passes as well
    // as the pointer tracking.
    if (palette->CmdFunction() != nullptr && palette->CmdFunction()->ModalityLevel() != palette->Level())
        return 0;
    return palette->Heartbeat();
}

int32_t CControlPalette::Heartbeat()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return 0;
    const uint32_t now = CTimer::Ticks();
    if (now - m_lastBeat < kHeartbeatTicks)
        return 0;
    m_lastBeat = now;
    // The nano passes, postponed while the user is busy.
    if (appl->ButtonDown() != 0) {
        m_nanoDue = now + kPostponeTicks;
    } else if (NanoPending() && int32_t(now - m_nanoDue) >= 0) {
        // The signed difference keeps the order right across a wrap of the counter: due at
        // 0xFFFFFFF0 and now at 0x10 gives 32, so the pass is due. If the application isn't in
        // front, the due time stays and the next beat tries again.
        if (appl->InterruptionInQueue()) {
            m_nanoDue = now + kPostponeTicks;
        } else if (appl->IsFrontProcess()) {
            const int32_t result
                = m_settings.nanoMode == FourCharCode("wire") ? DrawNanoWireframe() : RenderNanoPreview();
            if (result != kErrNone) {
                m_nanoDue = now + kPostponeTicks;
                // A failed pass waits before its next try and ends this beat without following the
                // pointer. kErrNotHandled is delayed in the same way but reported as 0.
                return result == kErrNotHandled ? 0 : result;
            }
        }
    }
    // The element under the pointer.
    if (!Visible() || HoElement() == nullptr)
        return 0;
    const C2iVector pointer = appl->PointerLoc();
    const CiRect palette = HoElement()->LocalToPelixDesktop(HoElement()->LocalLocation());
    const bool inside = pointer.x >= palette.left && pointer.x < palette.right && pointer.y >= palette.top
        && pointer.y < palette.bottom;
    if (!inside) {
        if (m_rollOver != nullptr) {
            EndFade_();
            static_cast<void>(m_rollOver->Invalidated(1));
            m_rollOver->SetUserData(CExObject::kUser0, 0);
            m_rollOver = nullptr;
            SetPointerKind(0, 1);
            ClearHelp_();
        }
        return 0;
    }
    if (appl->SpaceDown() != 0) {
        if (m_rollOver != nullptr)
            static_cast<void>(m_rollOver->Invalidated(1));
        // Forgetting the element makes it count as newly entered once the space bar is released,
        // so its help is broadcast again.
        m_rollOver = nullptr;
        SetPointerKind(kSpaceCursor, 1);
        return 0;
    }
    // Kept before the elements' own heartbeats run, as those can change m_rollOver and its zone.
    // Nothing in this function stores the element found, so that is left to its heartbeat.
    CElement* previous = m_rollOver;
    const int32_t previousZone = m_rollOverZone;
    CElement* under = nullptr;
    for (CElement* element : m_tracked) {
        if (element == nullptr || element->Visible() == 0)
            continue;
        const CiRect place = element->LocalToPelixDesktop(element->LocalLocation());
        if (pointer.x >= place.left && pointer.x < place.right && pointer.y >= place.top
            && pointer.y < place.bottom) {
            // The first visible match wins, so the order of m_tracked decides between elements
            // that overlap.
            under = element;
            break;
        }
    }
    // The element just left gets one more call, with a pointer now outside it, so that it can
    // notice. It goes before the new element, whose changes to the shared state then stand.
    if (previous != nullptr && previous != under && previous->THeartbeat() != nullptr)
        static_cast<void>(previous->THeartbeat()(previous, previous->PelixDesktopToLocal(pointer)));
    if (under != nullptr && under->THeartbeat() != nullptr)
        static_cast<void>(under->THeartbeat()(under, under->PelixDesktopToLocal(pointer)));
    if (under == nullptr)
        m_rollOver = nullptr;
    // Help is sent only when the element or its zone changes, not on every beat. A new zone in the
    // same element sends entries 0 and 1 again.
    if (m_rollOver != previous || (m_rollOver != nullptr && m_rollOverZone != previousZone)) {
        if (m_rollOver != nullptr)
            ShowElementHelp(m_rollOver->Name(), 0, 1);
        else
            ClearHelp_();
    }
    ResetRenderButtons();
    return 0;
}
