#include "application/editing/TrajectoryHandle.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/location/3dLocation.h"
#include "application/animation/paths/PathVertex.h"
#include "application/editing/3dVertexAccessor.h"
#include "application/editing/GrabHandleHost.h"
#include "application/editing/TrajectoryAction.h"
#include "application/editing/TrajectorySelection.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dPath.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/FormatCheck.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kKeyB = 'B';
constexpr uint32_t kKeyC = 'C';
constexpr uint32_t kKeyT = 'T';
constexpr uint32_t kKeyR = 'R';

// Items of "special text": the title and the format of each mode.
struct SModeTexts {
    int32_t mode;
    uint32_t titleItem;
    const char* title;
    uint32_t formatItem;
};
constexpr SModeTexts kModeTexts[] = {
    {CTrajectoryHandle::kModeTension, 10, "16Tension", 11},
    {CTrajectoryHandle::kModeContinuity, 14, "16Continuity", 15},
    {CTrajectoryHandle::kModeBias, 12, "16Bias", 13},
    {CTrajectoryHandle::kModeTwist, 16, "16Twist", 17},
};
constexpr const char* kParameterFormat = "10%2.2f";
constexpr uint32_t kPositionTitleItem = 18;
constexpr uint32_t kPositionFormatItem = 19;
constexpr const char* kPositionTitle = "16Position";
constexpr const char* kPositionFormat = "10x: %2.2f  y: %2.2f  z: %2.2f";

bool KeyHeld(uint32_t key)
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->IsKeyDown(key) != 0;
}

// The parameter a mode edits in a key's location or a path's vertex, which share their leading fields.
template<typename R> float* ParameterOf(R& r, int32_t mode)
{
    switch (mode) {
    case CTrajectoryHandle::kModeTension:
        return &r.tension;
    case CTrajectoryHandle::kModeContinuity:
        return &r.continuity;
    case CTrajectoryHandle::kModeBias:
        return &r.bias;
    default:
        return &r.twist;
    }
}

float* Parameter(void* record, bool pathVertex, int32_t mode)
{
    if (record == nullptr)
        return nullptr;
    return pathVertex ? ParameterOf(*static_cast<CPathVertex*>(record), mode)
                      : ParameterOf(*static_cast<C3dLocation*>(record), mode);
}

void Add(float& value, double change)
{
    value = float(double(value) + change);
}

C3dVector Sum(const C3dVector& a, const C3dVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The value text through a format that FormatTakesFloats accepted (or a built-in one), cut to the
// text's size.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template<typename... Values>
void FormatValue(char (&out)[CTrajectoryHandle::kTextSize], const char* format, Values... values)
{
    std::snprintf(out, CTrajectoryHandle::kTextSize, format, values...);
}
#pragma GCC diagnostic pop

CGrabHandleManager* ManagerOf(const CFramedHandle& handle)
{
    return handle.m_pTable != nullptr ? handle.m_pTable->m_pManager : nullptr;
}

} // namespace

CTrajectoryHandle::CTrajectoryHandle()
{
    static_cast<void>(CTrajectorySelection::Acquire());
}

CTrajectoryHandle::CTrajectoryHandle(C3dObject* object, const C3dVertexID& vertex, bool pathVertex)
    : CVertexHandle(object, vertex)
    , m_bPathVertex(pathVertex ? 1 : 0)
{
    static_cast<void>(CTrajectorySelection::Acquire());
}

CTrajectoryHandle::~CTrajectoryHandle()
{
    if (CTrajectorySelection* selection = CTrajectorySelection::Current())
        selection->Remove(this);
    delete m_pAction;
    CTrajectorySelection::Release();
}

bool CTrajectoryHandle::FormatTakesFloats(const char* format, int32_t floats)
{
    return floats >= 0 && FormatTakes(format, std::string(size_t(floats), 'f').c_str());
}

void CTrajectoryHandle::ReadTexts_(uint32_t titleItem, const char* titleText, uint32_t formatItem,
    const char* formatText, int32_t floats, char (&format)[kTextSize])
{
    std::snprintf(m_szTitle, kTextSize, "%s", titleText);
    std::snprintf(format, kTextSize, "%s", formatText);
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return;
    CIxText texts(*env, "special text", CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || formatItem >= texts.Entries()
        || titleItem >= texts.Entries())
        return;
    // A format from the file is used only when it asks for exactly what is passed to it.
    if (!FormatTakesFloats(texts.Text(formatItem), floats)
        || std::strlen(texts.Text(formatItem)) >= kTextSize)
        return;
    std::snprintf(m_szTitle, kTextSize, "%s", texts.Text(titleItem));
    std::snprintf(format, kTextSize, "%s", texts.Text(formatItem));
}

template<typename F> int32_t CTrajectoryHandle::ForOthers_(F&& each)
{
    CTrajectorySelection* selection = CTrajectorySelection::Current();
    if (selection == nullptr)
        return kErrNone;
    for (uint32_t i = 0; i < selection->Count(); ++i) {
        CTrajectoryHandle* other = selection->At(i);
        if (other == this)
            continue;
        if (const int32_t code = each(*other); code != kErrNone)
            return code;
    }
    return kErrNone;
}

CGrabHandle* CTrajectoryHandle::CopyTo(CGrabHandle* handle)
{
    if (handle == nullptr) {
        CTrajectoryHandle* made = nullptr;
        if (PoolCreate(made) != kErrNone)
            return nullptr;
        handle = made;
    }
    CVertexHandle::CopyTo(handle);
    if (auto* copy = dynamic_cast<CTrajectoryHandle*>(handle)) {
        copy->m_bSelected = m_bSelected;
        copy->m_bPathVertex = m_bPathVertex;
        copy->m_nMode = m_nMode;
        copy->m_nLastX = m_nLastX;
        std::memcpy(copy->m_szValue, m_szValue, kTextSize);
        std::memcpy(copy->m_szTitle, m_szTitle, kTextSize);
    }
    return handle;
}

int32_t CTrajectoryHandle::Draw(C3dDraw& view)
{
    view.Raster().m_color = m_bSelected != 0 ? kSelectedColor : kColor;
    return CGrabHandle::Draw(view);
}

int32_t CTrajectoryHandle::Select()
{
    CTrajectorySelection* selection = CTrajectorySelection::Current();
    if (selection == nullptr)
        return kErrMemory;
    if (const int32_t code = selection->Add(this); code != kErrNone)
        return code;
    m_bSelected = 1;
    return kErrNone;
}

int32_t CTrajectoryHandle::Deselect()
{
    if (CTrajectorySelection* selection = CTrajectorySelection::Current())
        selection->Remove(this);
    m_bSelected = 0;
    return kErrNone;
}

int32_t CTrajectoryHandle::MarkKey()
{
    auto* path = dynamic_cast<C3dPath*>(m_pObject);
    if (m_bPathVertex == 0 || path == nullptr)
        return 1;
    C3dVertexAccessor access(m_pObject, m_vertex, 1);
    CPathVertex* vertex = access.PathVertex();
    if (vertex == nullptr)
        return 1;
    vertex->flags |= kRecomputeTangents;
    if (const int32_t code = access.Release(); code != kErrNone)
        return code;
    if (const int32_t code = path->Curve().RecomputeTangents(); code != kErrNone)
        return code;
    path->Curve().InvalidateSegment();
    path->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    return kErrNone;
}

int32_t CTrajectoryHandle::ButtonDown(C3dDraw& view, const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    const bool option = appl != nullptr && appl->OptionDown() != 0;
    m_nMode = KeyHeld(kKeyB) ? kModeBias
        : KeyHeld(kKeyC)     ? kModeContinuity
        : KeyHeld(kKeyT)     ? kModeTension
        : option             ? kModeTwist
                             : kModePosition;
    m_nLastX = point.x;
    if (shift) {
        if (m_bSelected != 0)
            static_cast<void>(Deselect());
        else if (const int32_t code = Select(); code != kErrNone)
            return code;
    }
    delete m_pAction;
    m_pAction = nullptr;
    if (PoolCreate(m_pAction) != kErrNone)
        return kErrMemory;
    if (const int32_t code = ForOthers_([this](CTrajectoryHandle& other) -> int32_t {
            C3dVertexAccessor access(other.m_pObject, other.m_vertex, 0);
            if (access.Data() == nullptr)
                return 1;
            if (const int32_t added = m_pAction->AddVertex(
                    other.m_pObject, other.m_vertex, access.Data(), other.m_bPathVertex != 0);
                added != kErrNone)
                return added;
            return access.Release();
        });
        code != kErrNone)
        return code;
    if (control && m_bPathVertex != 0)
        return MarkKey();
    C3dVertexAccessor access(m_pObject, m_vertex, 0);
    auto* position = static_cast<const C3dVector*>(access.Data());
    if (position == nullptr)
        return 1;
    if (const int32_t code = m_pAction->AddVertex(m_pObject, m_vertex, access.Data(), m_bPathVertex != 0);
        code != kErrNone)
        return code;
    C3dVector world;
    if (m_bPathVertex != 0)
        m_pObject->Placement().WorldMatrix().TransformPoint(*position, world);
    else
        m_pObject->ParentToWorld(*position, world);
    PrepareDrag_(view, point, world);
    m_bDragging = 1;
    return access.Release();
}

int32_t CTrajectoryHandle::Drag(C3dDraw& view, const C2iVector& point)
{
    if (m_bDragging == 0)
        return 0;
    return m_nMode != kModePosition ? DragParameter_(point) : DragPosition_(point, view);
}

int32_t CTrajectoryHandle::DragParameter_(const C2iVector& point)
{
    const int32_t d = point.x - m_nLastX;
    m_nLastX = point.x;
    const double change = double(d) * kPerPixel;
    C3dVertexAccessor access(m_pObject, m_vertex, change != 0 ? 1 : 0);
    float* parameter = Parameter(access.Data(), m_bPathVertex != 0, m_nMode);
    if (parameter == nullptr)
        return 1;
    if (change == 0)
        return access.Release();
    Add(*parameter, change);
    const SModeTexts* texts = &kModeTexts[0];
    for (const SModeTexts& entry : kModeTexts)
        if (entry.mode == m_nMode)
            texts = &entry;
    char format[kTextSize];
    ReadTexts_(texts->titleItem, texts->title, texts->formatItem, kParameterFormat, 1, format);
    FormatValue(m_szValue, format, double(*parameter));
    if (const int32_t code = ForOthers_([this, change](CTrajectoryHandle& other) -> int32_t {
            C3dVertexAccessor each(other.m_pObject, other.m_vertex, 1);
            float* value = Parameter(each.Data(), other.m_bPathVertex != 0, m_nMode);
            if (value == nullptr)
                return 1;
            Add(*value, change);
            return each.Release();
        });
        code != kErrNone)
        return code;
    if (const int32_t code = access.Release(); code != kErrNone)
        return code;
    return EndStep_();
}

int32_t CTrajectoryHandle::DragPosition_(const C2iVector& point, C3dDraw& view)
{
    C3dVertexAccessor access(m_pObject, m_vertex, 1);
    auto* position = static_cast<C3dVector*>(access.Data());
    if (position == nullptr)
        return 1;
    if (m_bPathVertex != 0) {
        ReadConstraint_();
        Track_(point);
        C3dVector own;
        m_pObject->Placement().InverseWorldMatrix().TransformVector(m_drag.m_vStep, own);
        *position = Sum(*position, own);
        if (z3dCAnimManager* clock = C3dCurrentDocument::Clock())
            clock->ExtendDurationToCurrentTime();
        if (CGrabHandleHost* host = CGrabHandleHost::Current())
            host->PostAddedKey();
    } else if (const int32_t code = CVertexHandle::Drag(view, point); code != kErrNone) {
        return code;
    }
    char format[kTextSize];
    ReadTexts_(kPositionTitleItem, kPositionTitle, kPositionFormatItem, kPositionFormat, 3, format);
    FormatValue(m_szValue, format, position->x, position->y, position->z);
    C3dVector offset;
    m_pObject->Placement().InverseWorldMatrix().TransformVector(m_drag.m_vStep, offset);
    if (const int32_t code = ForOthers_([&offset](CTrajectoryHandle& other) -> int32_t {
            C3dVertexAccessor each(other.m_pObject, other.m_vertex, 1);
            auto* at = static_cast<C3dVector*>(each.Data());
            if (at == nullptr)
                return 1;
            C3dVector world;
            other.m_pObject->ParentToWorld(*at, world);
            other.m_pObject->WorldToParent(Sum(world, offset), *at);
            return each.Release();
        });
        code != kErrNone)
        return code;
    if (const int32_t code = access.Release(); code != kErrNone)
        return code;
    return EndStep_();
}

int32_t CTrajectoryHandle::EndStep_()
{
    CIntlSupport::ConvertToIntlRadix(m_szValue);
    if (CGrabHandleHost* host = CGrabHandleHost::Current())
        static_cast<void>(host->ShowHelp(m_szTitle, m_szValue));
    bool changed = false;
    if (const int32_t code
        = m_pObject->EvaluateAt(C3dCurrentDocument::CurrentTime(), changed, C3dObject::kTrackLocation);
        code != kErrNone)
        return code;
    m_pObject->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    auto* path = dynamic_cast<C3dPath*>(m_pObject);
    if (m_bPathVertex != 0 && path != nullptr && !C3dCurrentDocument::AutoKey()) {
        path->Curve().InvalidateSegment();
        return path->UpdateFollowers();
    }
    return kErrNone;
}

int32_t CTrajectoryHandle::ButtonUp(intptr_t word1, intptr_t word2)
{
    int32_t result = kErrNone;
    auto* path = dynamic_cast<C3dPath*>(m_pObject);
    if (m_bPathVertex != 0 && path != nullptr) {
        if (C3dCurrentDocument::AutoKey()) {
            const double time = C3dCurrentDocument::CurrentTime();
            const auto key = [time](C3dObject& object) {
                bool added = false;
                return object.AddKey(time, added, C3dPath::kTrackVertices);
            };
            if (const int32_t code = ForOthers_([&key](CTrajectoryHandle& other) -> int32_t {
                    return other.m_bPathVertex != 0 && other.m_pObject != nullptr ? key(*other.m_pObject)
                                                                                  : kErrNone;
                });
                code != kErrNone)
                return code;
            bool changed = false;
            if (const int32_t code = path->KeyChanges(time, changed, {}); code != kErrNone)
                return code;
            if (const int32_t code = key(*path); code != kErrNone)
                return code;
        }
        if (path->IsShapeDataHeld())
            result = path->ReleaseShapeData();
    }
    if (m_pAction != nullptr) {
        CGrabHandleManager* manager = ManagerOf(*this);
        CUndoManager* ring = manager != nullptr ? manager->UndoRing() : nullptr;
        CTrajectoryAction* action = m_pAction;
        m_pAction = nullptr;
        if (ring == nullptr)
            delete action;
        else if (const int32_t code = ring->Push(action); code != kErrNone)
            return code;
    }
    if (result != kErrNone)
        return result;
    return CVertexHandle::ButtonUp(word1, word2);
}

int32_t CTrajectoryHandle::OnEnter(C3dDraw& view, const C2iVector& point)
{
    const bool parameterKey = KeyHeld(kKeyB) || KeyHeld(kKeyT) || KeyHeld(kKeyC) || KeyHeld(kKeyR);
    SetPointerKind(parameterKey ? kCursorConstrained : kCursorFree, 1);
    return CFramedHandle::OnEnter(view, point);
}
