// The framework's drawing surface: one top-level window of its own, placed in desktop pixels, with a
// background colour and a counted device context (the window's ARGB surface). Every canvas window has
// the platform layer's window procedure; the canvas learns of events as a receiver of the
// application and turns each receiver kind into one of its handler hooks. A plain canvas is not
// reference-counted (AddRef and Release answer 1) and is of type 1.
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/SpoolMem.h"
#include "framework/windowing/messages/MsgTarget.h"

#include <cstdint>

class CArgbSurface;
class CCFEntryData;
class CCFEntryParms;
class CGfxContext;
class CPlatformData;
class CResourceEnv;

class CCanvas : public CMsgTarget {
public:
    // Window-style bits, handed unchanged to the window system.
    enum EStyle : uint32_t {
        kStyleNone = 0,
        kStylePopup = 0x80000000u,
        kStyleVisible = 0x10000000u,
    };
    // Placement flags of SetLocation.
    enum : uint32_t {
        kLocWidthFromBounds = 0x0001,
        kLocHeightFromBounds = 0x0002,
        kLocLeftAtFraction = 0x0004,
        kLocTopAtFraction = 0x0008,
        kLocLeftLessOwnFraction = 0x0010,
        kLocTopLessOwnFraction = 0x0020,
        kLocTopToBounds = 0x0040,
        kLocLeftToBounds = 0x0080,
        kLocBottomToBounds = 0x0100,
        kLocRightToBounds = 0x0200,
        kLocCentreH = 0x0400,
        kLocCentreV = 0x0800,
        kLocThirdV = 0x1000,
        kLocKeepFractionH = 0x2000,
        kLocKeepFractionV = 0x4000,
    };
    static constexpr uint32_t kCanvasType = 1;
    // Priority of canvases made from resources.
    static constexpr int32_t kResPriority = 0x3FFFFFFF;
    // Bytes of a 'canv' resource.
    static constexpr uint32_t kCanvResSize = 68;
    static constexpr const char* classname = "CCanvas";

    // Makes the window and subscribes to the receivers with the priority; background null takes the
    // cover's colour (opaque black without a cover).
    CCanvas(const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background,
        int32_t priority);
    CCanvas(const CCanvas&);
    CCanvas& operator=(const CCanvas&);
    ~CCanvas() override;

    [[nodiscard]] int32_t AddRef() override { return 1; }
    [[nodiscard]] int32_t Release() override { return 1; }

    // True for type 1; derived canvases add their own.
    virtual bool IsOfType(uint32_t type) const { return type == kCanvasType; }

    // Handler hooks, one per receiver kind: 0 lets the message go on to later receivers.
    [[nodiscard]] virtual int32_t HandleButtonDown(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleKeyDown(CPlatformData* data);
    // Paints the update area through Repaint; 1.
    [[nodiscard]] virtual int32_t HandleUpdate(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleSuspend(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleResume(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleCommand(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandlePointer(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleModality(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleOsModality(CPlatformData* data);
    // Repaints its share of the desktop rectangle Message0 points to; 0.
    [[nodiscard]] virtual int32_t HandleGlobalRepaint(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleNCPaint(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleNCActivate(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleCreate(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleDestroy(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleMove(CPlatformData* data);
    // Follows the minimising and restoring of the application's windows; 0.
    [[nodiscard]] virtual int32_t HandleSize(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleClose(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleQuit(CPlatformData* data);
    // Fills the window with the background colour (or only reports it erased under the erase
    // option); 1.
    [[nodiscard]] virtual int32_t HandleEraseBkgnd(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleGetMinMaxInfo(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleWinCommand(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleSysCommand(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleMenuSelect(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleMouseMove(CPlatformData* data);
    // The wheel turned over the canvas's window: the high word of the message's word is the turn,
    // 120 a notch, positive away from the user.
    [[nodiscard]] virtual int32_t HandleMouseWheel(CPlatformData* data);

    virtual intptr_t DestWindow() const { return m_window; }
    // The counted device context: the window's surface, taken on the first call.
    virtual CArgbSurface* DrawingDest();
    // Counterpart of DrawingDest; null does nothing. Shows the surface when the count reaches 0.
    virtual bool ReleaseDrawingDest(CArgbSurface* dc);
    // Lends a GDI graphics context on this canvas: 0, or 1 (ctx null) while one is lent or when it
    // cannot be made.
    [[nodiscard]] virtual int32_t GetContext(CGfxContext*& ctx);
    // Takes back and deletes the context this canvas lent, ctx null; 16 for null, 1 (untouched) for
    // a context lent by another canvas.
    [[nodiscard]] virtual int32_t ReleaseContext(CGfxContext*& ctx);
    virtual bool Visible() const;
    virtual bool Minimized() const { return m_minimized; }
    // While minimised whether the canvas appears on restore, else Visible.
    virtual bool WasVisible() const;
    virtual CiRect Destination() const { return m_destination; }
    virtual CiRect Local() const { return m_local; }
    virtual CImVector BkColor() const { return m_bkColor; }
    // Stores the colour and invalidates the whole canvas.
    virtual bool SetBkColor(const CImVector& colour);
    // Rectangles are local; null means the whole canvas, and parts outside Local are ignored.
    virtual bool Repaint(const CiRect* rect);
    virtual bool Erase(const CiRect* rect);
    virtual bool Invalidate(const CiRect* rect);
    virtual bool Validate(const CiRect* rect);
    virtual bool ToFront();
    virtual bool ToBack();
    virtual bool MoveTo(const C2iVector& point);
    virtual bool Resize(const C2iVector& size, bool redraw);
    virtual bool Show(bool raise);
    virtual bool Hide();
    // Places the canvas by the placement flags inside bounds (null: the desktop).
    virtual bool SetLocation(
        const CiRect& rect, uint32_t flags, const CiRect* bounds, const C2Vector& a, const C2Vector& b);
    virtual CiRect PelixDesktopToLocal(const CiRect& rect) const;
    virtual C2iVector PelixDesktopToLocal(const C2iVector& point) const;
    virtual CiRect LocalToPelixDesktop(const CiRect& rect) const;
    virtual C2iVector LocalToPelixDesktop(const C2iVector& point) const;

    bool IsValid() const { return m_valid; }
    CArgbSurface*& WndDC() { return m_wndDC; }
    uint32_t IncrDCCount() { return ++m_dcCount; }
    uint32_t DecrDCCount() { return m_dcCount ? --m_dcCount : 0; }
    uint32_t DCCount() const { return m_dcCount; }

    // The window class of every canvas.
    static bool Register();
    static void Unregister();
    static void SetOSEraseBk(uint16_t) { }

    // Applies the 'canv' resource of the number, or of the name when one is given: hide, place, the
    // colour and showing as its options say. 0 or a framework error code (2 for a damaged record).
    [[nodiscard]] virtual int32_t SetupFromRes(CResourceEnv& env, int32_t number, const char* name);
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    // A hidden canvas on an empty rectangle, then its 'canv' resource; on failure canvas is null and
    // the answer 9 (memory), 13 (not valid) or the set-up's code.
    [[nodiscard]] static int32_t CreateFromRes(CCanvas*& canvas, CResourceEnv& env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CCanvas*& canvas, CResourceEnv& env, const char* name);

    // The canvas's receiver procedure.
    [[nodiscard]] static int32_t RCFProc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Storage procedure of 'canv' records: size, byte order, type and version.
    static bool CanvStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    CCanvas() = default;
    // What the public constructor does; without subscribing the canvas counts as valid. A null class
    // name is "CCanvas".
    void Construct_(const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background,
        int32_t priority, bool subscribe = true, const char* className = nullptr,
        void* createParam = nullptr);
    // Undoes Construct_.
    void Destruct_();
    // Reads the resource's record (of kCanvResSize bytes) into out; 0 or the error.
    [[nodiscard]] static int32_t ReadRecord_(CResourceEnv& env, const char* type, int32_t number,
        const char* name, uint32_t size, CSpoolMem::StorageProc storage, uint8_t* out);
    // Sets up a canvas just made from the resource of the number or name; deletes it on failure. 0,
    // 9 (not made), 13 (not valid) or the set-up's code.
    [[nodiscard]] static int32_t SetupMade_(
        CCanvas* made, CResourceEnv& env, int32_t number, const char* name);

    // The context this canvas has lent, for canvases that lend other kinds.
    CGfxContext*& LentContext_() { return m_context; }
    // Fills the local rectangle of the surface with the background colour.
    void Fill_(CArgbSurface* dc, const CiRect& rect) const;

private:
    [[nodiscard]] int32_t Dispatch_(int32_t kind, CPlatformData* data);
    [[nodiscard]] static int32_t MakeFromRes_(
        CCanvas*& canvas, CResourceEnv& env, int32_t number, const char* name);

    CiRect m_destination;
    CiRect m_local;
    CImVector m_bkColor {0xFF000000u};
    intptr_t m_window = -1;
    CArgbSurface* m_wndDC = nullptr;
    CGfxContext* m_context = nullptr;
    uint8_t m_minimized = 0;
    uint8_t m_wasVisible = 0;
    uint32_t m_dcCount = 0;
    uint8_t m_valid = 0;
    bool m_subscribed = false;
};
