#include "application/palettes/EditPalette.h"

#include "application/editing/BoundsManipObj.h"
#include "application/editing/ConvertAction.h"
#include "application/editing/CreateAction.h"
#include "application/editing/HoldingSystem.h"
#include "application/editing/UndoManager.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/ObjectConverter.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

CEditPalette* gEditPalette = nullptr;

constexpr int32_t kTaken = kErrNotHandled;
// What the palettes are told after a conversion: the objects changed.
constexpr int32_t kInfoConverted = 4;

bool Is(const char* text, const char* name)
{
    return std::strcmp(text, name) == 0;
}

bool AltHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->OptionDown() != 0;
}

bool ControlHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ControlDown() != 0;
}

} // namespace

CEditPalette* EditPalettePointer()
{
    return gEditPalette;
}

CEditPalette::CEditPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    m_spaceDrags = 1;
    gEditPalette = this;
}

CEditPalette::~CEditPalette()
{
    if (m_pHolding != nullptr)
        DeleteHoldingSystem(m_pHolding);
    if (gEditPalette == this)
        gEditPalette = nullptr;
}

int32_t CEditPalette::SetDocWindow(CDocWindow* window)
{
    m_pDocWindow = window;
    return kErrNone;
}

int32_t CEditPalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*resEnv, kTreeName); code != kErrNone)
        return code;
    m_pElements = HoElement();
    return kErrNone;
}

int32_t CEditPalette::AlignMode(const char* name)
{
    static const char* const kNames[] = {"align x left", "align x center", "align x right", "align y bottom",
        "align y center", "align y top", "align z front", "align z center", "align z back", "align all"};
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i)
        if (Is(name, kNames[i]))
            return i + 1;
    return 0;
}

int32_t CEditPalette::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind == CUIMessage::kCommand && Is(message.m_name, "edit text")) {
        ToFront();
        static_cast<void>(Show(true));
        UpdateNow();
        return kTaken;
    }
    if (!Visible())
        return 0;
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    // A conversion's result is not the message's: the name goes on to the other routes.
    if (Is(message.m_class, kConvertClass))
        static_cast<void>(ConvertObjects(message.m_name));
    if (const int32_t mode = AlignMode(message.m_name); mode != 0) {
        CDocWindow* window = m_pDocWindow;
        CBoundsManipObj* manipulator = window != nullptr ? window->BoundsManipulator() : nullptr;
        if (manipulator == nullptr || window->PreviewDraw() == nullptr)
            return 0;
        return manipulator->Align(*window->PreviewDraw(), mode);
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// ---------------------------------------------------------------------------------------------
// Conversion.

int32_t CEditPalette::ConvertObjects(const char* name)
{
    CDocWindow* window = m_pDocWindow;
    const CObjectConverter::FConvert convert = CObjectConverter::ForName(name);
    if (window == nullptr || convert == nullptr)
        return kErrNone;
    CPointerBusy busy;
    if (CAppl* appl = CAppl::Appl())
        appl->PointerHeart(false);
    CTelmo3dDocument& document = window->Document();
    if (m_pHolding == nullptr)
        m_pHolding = document.CreateObjectSystem(kHoldingGrowth);
    // Without a working action a replaced object would be deleted while the walk still holds it.
    auto action = std::make_unique<CConvertAction>(document.ObjectSystem());
    if (!action->IsValid())
        return kErrMemory;
    const bool alt = AltHeld();
    m_bConvertToPlane = alt ? 0 : 1;
    CObjectConverter::SSettings settings;
    settings.byMatrix = alt;
    settings.planes = !alt;
    settings.newHeightMap = ControlHeld();
    CObjectConverter converter(*window, m_pHolding, action.get(), settings);

    // The selection changes while objects are replaced: the walk goes over the list as it stood.
    std::vector<C3dObject*> selected;
    CSelection& selection = document.Selection();
    uint32_t index = 0;
    while (C3dObject* object = selection.Next(index))
        selected.push_back(object);
    int32_t error = kErrNone;
    for (auto it = selected.rbegin(); it != selected.rend() && error == kErrNone; ++it) {
        C3dObject* object = *it;
        if (!object->IsValid() || object->IsCamera() || object->ClassTag() == C3dObject::kClassPath)
            continue;
        C3dObject* made = nullptr;
        error = object->IsGroup() ? converter.ConvertSelection(convert, object, made)
                                  : (converter.*convert)(*object, made);
    }

    // What was converted before an error is finished like a whole command: one undo step, the new
    // objects in the scene and selected.
    if (action->CreateAction()->ObjectCount() > 0)
        if (const int32_t pushed = document.UndoRing().Push(action.release()); pushed != kErrNone && error == kErrNone)
            error = pushed;
    if (IsUsableSystem(m_pHolding))
        if (const int32_t moved = m_pHolding->MoveAllTo(document.ObjectSystem(), true);
            moved != kErrNone && error == kErrNone)
            error = moved;
    static_cast<void>(selection.Clear());
    document.RebuildSelectionFromFlags();
    int32_t code = window->RebuildDocumentTables(true);
    for (C3dObject* made : converter.Made())
        if (code == kErrNone && made->IsValid())
            code = selection.Add(made, false);
    if (code == kErrNone && document.Clock().AutoKey())
        code = window->AddKeysToSelection();
    if (error == kErrNone)
        error = code;
    window->SetChanged(true, true);
    window->PostObjInfoChanged(kInfoConverted, true);
    static_cast<void>(window->RedrawView(false));
    if (CAppl* appl = CAppl::Appl())
        appl->PointerHeart(false);
    return error;
}
