// The one application object of a process: start-up and teardown hooks around the run loop, the
// heartbeat, receiver and OS callback lists and the system queue, the scratch location, the spool,
// resource and fragment environments, the persistence store, modality and the pointer state, the
// menu bar and the toolkit's managers. Every operation that needs the operating system is pure here
// and answered by CPlatform. Everything runs on the main thread; nested runs re-enter the loop.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"
#include "framework/windowing/application/SysQueueEntry.h"
#include "framework/windowing/messages/MsgTarget.h"
#include "framework/windowing/toolkit/XTCmdIDMgr.h"
#include "framework/windowing/toolkit/XTModulesMgr.h"

#include <cstdint>

class CCanvas;
class CMemBlock;
class CReceiverData;
class CXTCanvas;
class CXTCanvasMgr;

// A callback list kept in ascending priority order (the first user word), sorted before a send
// when a subscription or a priority change marked it.
class CApplCFList : public CCmFunction {
public:
    explicit CApplCFList(const CDynParms& parms)
        : CCmFunction(parms)
    {
    }
    bool Subscribe(intptr_t identity, CFProcedure procedure, int32_t priority)
    {
        return Subscribe_(identity, procedure, priority);
    }
    bool Priority(intptr_t identity, int32_t& priority) const
    {
        return SubscriberPriority_(identity, priority);
    }
    bool SetPriority(intptr_t identity, int32_t priority)
    {
        return SetSubscriberPriority_(identity, priority);
    }
    bool Unsorted() const { return PriorityUnsorted_(); }
    void SetUnsorted(bool unsorted) { SetPriorityUnsorted_(unsorted); }
    void SortIfPending() { SortByPriorityIfPending_(); }
};

// The optional steps of one heartbeat: dispatching the pump's messages, the pointer's update and the
// system queue.
struct SHeartbeat {
    bool dispatch = false;
    bool pointer = false;
    bool systemQueue = false;
};

class CAppl : public CMsgTarget, public CApplCore {
public:
    // Receiver kinds (the Value of a receiver call).
    enum : int32_t {
        kRcvButtonDown = 0,
        kRcvKey = 1,
        kRcvUpdate = 2,
        kRcvSuspend = 3,
        kRcvResume = 4,
        kRcvOther = 5,
        kRcvPointer = 6,
        kRcvModality = 7,
        kRcvOsModality = 8,
        kRcvGlobalRepaint = 9,
        kRcvWindowsMessage = 0x2000000,
    };
    // The command OnCmd answers by calling OnQuit.
    static constexpr uint32_t kQuitCommand = 1;
    // Bytes of a scratch-location record of "[envloc].dat".
    static constexpr uint32_t kEnvLocRecordSize = 268;

    // The application as the full object; null while none exists or only the lower layers' one does.
    static CAppl* Appl();
    // The pause of one turn of a loop that polls the pointer, the keys or the clock, so that the loop
    // does not spin: the thread sleeps until input reaches the program or the milliseconds pass.
    // Under a replaced clock (a test's, which moves only as the test says) it returns at once.
    static void PauseForInput(uint32_t milliseconds);
    // "[envloc].dat", the file of the scratch location in the persistence folder.
    static const char* EnvLocDataFile() { return "[envloc].dat"; }

    CAppl();
    // The default constructor, then this class's own Create; IsValid tells whether it succeeded.
    explicit CAppl(const CApplParms& parms);
    CAppl(const CAppl&);
    CAppl& operator=(const CAppl&);
    ~CAppl() override;

    [[nodiscard]] int32_t AddRef() override { return 0; }
    [[nodiscard]] int32_t Release() override { return 0; }

    // CApplCore's Create, then the heartbeat, receiver and OS lists, the system queue and the canvas
    // manager; SetupAppEventsHandler last. False when any of it fails.
    bool Create(const CApplParms& parms) override;

    // The run: BeginEnvironmentsLoc, the set-up hooks while running, the loop, then the eight
    // teardown steps whatever the set-up reached.
    virtual bool Run();
    virtual bool Stop();
    virtual bool RunNested();
    virtual bool StopNested();
    virtual bool RunModal(bool showPointer = true, bool systemPointer = true);
    // The program stops, or was asked from outside to end (a signal): a modal loop then ends as its
    // cancel does, so that the quit goes on.
    bool EndRequested() const;
    virtual uint32_t Nesting() const { return m_nesting; }
    virtual bool InRunningLoop() const { return IsRunning() && m_inRunningLoop; }
    virtual bool UseRunningLoop() const { return m_useRunningLoop; }
    virtual void SetUseRunningLoop(bool use) { m_useRunningLoop = use; }
    // One pass: masks floating-point exceptions, a heartbeat with every step, Process.
    virtual void RunningLoop();
    // The automatic menu bar, the heartbeat list, the pointer, the system queue and the pump.
    virtual bool Heartbeat(const SHeartbeat& steps);
    virtual void Process() = 0;
    virtual void Dispatch() = 0;

    // TellFatal tells as Tell does and ends the program.
    [[noreturn]] virtual void TellFatal(int32_t code);
    [[noreturn]] virtual void TellFatal(const char* selector, intptr_t value, intptr_t par0);
    [[noreturn]] virtual void TellFatal(const CNotificationParms& parms);

    // Keys no receiver took: Ctrl+Q sends command 1 to the application, Shift+Space toggles the
    // menu bar, Ctrl+Space the cover. 26 when taken, else 0.
    [[nodiscard]] virtual int32_t DefaultKeyProcessing(CReceiverData& data);
    virtual void OnQuit() { }
    static uint32_t VirtualKeyToAscii(uint32_t key) { return key; }

    // Heartbeat list: called once per heartbeat with Par0 = the pulse, in subscription order.
    virtual bool IsHCFSubscriber(intptr_t identity) const;
    virtual bool SubscribeToHCF(intptr_t identity, CFProcedure procedure);
    virtual bool RemoveFromHCF(intptr_t identity);
    virtual uint32_t HBCurrentPulse() const { return m_pulse; }
    virtual CCmFunction* HeartbeatCF() const { return m_heartbeat; }

    // Receiver list: ascending priority; a non-zero answer ends a send and is its result.
    virtual bool IsRCFSubscriber(intptr_t identity) const;
    virtual bool SubscribeToRCF(intptr_t identity, CFProcedure procedure, int32_t priority);
    virtual bool RemoveFromRCF(intptr_t identity);
    virtual bool GetRCFSubscriberPriority(intptr_t identity, int32_t& priority) const;
    virtual bool SetRCFSubscriberPriority(intptr_t identity, int32_t priority);
    // Sorted: the next send sorts; unsorted: it calls the entries in their stored order.
    virtual void SetRCFSorted();
    virtual void SetRCFUnsorted();
    virtual bool Unsorted() const;
    [[nodiscard]] virtual int32_t Send(int32_t kind, CReceiverData& data, intptr_t extra);
    [[nodiscard]] virtual int32_t SendBackwards(int32_t kind, CReceiverData& data, intptr_t extra);
    virtual CCmFunction* ReceiversCF() const { return m_receivers; }
    // Kind 9 with the rectangle's address; nothing for an empty rectangle.
    void GlobalRepaint(const CiRect& rect);

    // OS list: sees every window message before the window layer.
    virtual bool IsOCFSubscriber(intptr_t identity) const;
    virtual bool SubscribeToOCF(intptr_t identity, CFProcedure procedure, int32_t priority);
    virtual bool RemoveFromOCF(intptr_t identity);
    virtual bool GetOCFSubscriberPriority(intptr_t identity, int32_t& priority) const;
    virtual bool SetOCFSubscriberPriority(intptr_t identity, int32_t priority);
    virtual void SetOCFSorted();
    virtual void SetOCFUnsorted();
    virtual bool UnsortedOS() const;
    [[nodiscard]] virtual int32_t SendOS(CReceiverData& data);
    [[nodiscard]] virtual int32_t SendOSBackwards(CReceiverData& data);
    virtual CCmFunction* OperSysCF() const { return m_os; }

    // System queue: first in, first out; 9 when the queue cannot grow.
    [[nodiscard]] virtual int32_t PostToASQ(CSysQueueEntry::Proc procedure, const CCFEntryParms& parms);
    virtual void ProcessASQOne();
    // Runs at most the entries queued on entry; what they post waits for the next call.
    virtual void ProcessASQ();
    uint32_t AsySysQCount() const;

    // Modality: the framework level and the count of open system dialogs.
    virtual uint32_t Modality() const { return m_modality; }
    virtual uint32_t OsModality() const { return m_osModality; }
    virtual bool CanActivate(uint32_t level);
    virtual void BeginModality();
    virtual void EndModality();
    virtual void BeginOsModality();
    virtual void EndOsModality();

    // Pointer state.
    virtual void ResetPointer();
    virtual void RestartPointer();
    virtual void ShowPointer();
    virtual void HidePointer();
    virtual void MaskPointer();
    virtual void UnmaskPointer();
    virtual void SetPointerBusy();
    virtual void SetPointerReady();
    virtual void BeginPointerSys();
    virtual void EndPointerSys();
    virtual bool PointerHidden() const { return m_pointerHidden; }
    virtual bool PointerBusy() const { return m_pointerBusy; }
    virtual bool PointerMasked() const { return m_pointerMasked; }
    virtual bool PointerSystem() const { return m_pointerSystem; }
    virtual uint32_t PointerTicks() const { return m_pointerTicks; }
    virtual bool PointerPulse() const { return m_pointerPulse; }
    // Whether a canvas may draw its own pointer at the modality level.
    virtual bool PointerPelix(uint32_t level);
    // At most one full update per tick when onlyOnNewTick is set; never re-entered.
    virtual void PointerHeart(bool onlyOnNewTick);

    // Platform services.
    virtual const char* Platform() = 0;
    virtual bool IsFrontProcess() = 0;
    virtual bool Minimized() { return false; }
    virtual void WaitClick(bool pump, bool dispatch, bool eat) = 0;
    virtual uint8_t TrackMouseDown(C2iVector& point) = 0;
    virtual uint8_t ButtonDown() = 0;
    virtual uint8_t ButtonStillDown() = 0;
    virtual uint8_t EitherButtonDown() = 0;
    virtual uint8_t EitherButtonStillDown() = 0;
    virtual C2iVector PointerLoc() = 0;
    virtual void SetPointerLoc(const C2iVector& point, uint32_t unused = 0) = 0;
    virtual uint8_t IsKeyDown(uint32_t key) = 0;
    virtual uint8_t ShiftDown() = 0;
    virtual uint8_t ControlDown() = 0;
    virtual uint8_t OptionDown() = 0;
    virtual uint8_t CommandDown() = 0;
    virtual uint8_t CapsLockDown() = 0;
    virtual uint8_t SpaceDown() = 0;
    virtual uint8_t EscapeDown() = 0;
    virtual uint8_t RightArrowDown() = 0;
    virtual uint8_t LeftArrowDown() = 0;
    virtual uint8_t UpArrowDown() = 0;
    virtual uint8_t DownArrowDown() = 0;
    virtual uint8_t UserCancelDown() = 0;
    virtual bool ProcessingPending() = 0;
    virtual bool ButtonDownsInQueue() = 0;
    virtual bool KeyDownsInQueue() = 0;
    virtual bool InterruptionInQueue() = 0;
    virtual bool UpdatesInQueue() = 0;
    virtual void FlushQueue() = 0;
    virtual CiRect PelixDesktop() = 0;
    virtual CiRect PelixAvailableWindowPositioningBounds() = 0;
    [[nodiscard]] virtual int32_t GetFile(
        CFileSp& result, CFileSp& folder, const char* filter, const char* title, const char* fileName)
        = 0;
    [[nodiscard]] virtual int32_t PutFile(CFileSp& result, uint8_t& exists, CFileSp& folder,
        const char* filter, const char* title, const char* fileName)
        = 0;

    // Menu bar.
    virtual bool MenuBarHidden() const { return m_menuBarHidden; }
    virtual uint32_t MenuBarHeight() const { return m_menuBarHeight; }
    virtual void SetMenuBarHeight(const uint32_t& height) { m_menuBarHeight = height; }
    virtual CiRect MenuBarRect() = 0;
    virtual bool HideMenuBar();
    bool ShowMenuBar() override;
    virtual bool MenuBarAuto() const { return m_menuBarAuto; }
    virtual void SetAutoMenuBar(bool automatic) { m_menuBarAuto = automatic; }

    // The cover canvas and the erase option.
    virtual bool Covered() const;
    virtual CCanvas* PelixCover() const { return m_cover; }
    virtual bool HideCover();
    virtual bool ShowCover();
    virtual bool EraseOpt() const { return m_eraseOpt; }
    virtual bool UseEraseOpt() const { return m_inRunningLoop && m_eraseOpt; }
    virtual void SetEraseOpt(bool erase) { m_eraseOpt = erase; }

    // Scratch location: the folder of the paging files, or null for the system's temporary folder.
    virtual CFileSp* EnvLoc() const { return m_envLoc; }
    // With spec: checks it when validate is set (reporting when notify is set) and remembers it in
    // "[envloc].dat"; without: forgets the location and deletes the file.
    [[nodiscard]] virtual int32_t SetEnvLoc(const CFileSp* spec, bool validate, bool notify);
    virtual const char* EnvLocVolume();
    virtual const char* EnvLocDirectory();

    // Persistence store: atoms (blocks of bytes) by type and name in "<name>.dat" of the per-user
    // folder. The forms without env open and close the store around the operation.
    [[nodiscard]] virtual int32_t PersAccess(CResourceEnv*& env);
    [[nodiscard]] virtual int32_t PersAtom(
        CResourceEnv& env, const char* type, const char* name, CMemBlock*& block);
    [[nodiscard]] virtual int32_t PersAtom(const char* type, const char* name, CMemBlock*& block);
    // 0 when the block has the atom's size; 20 when it is smaller, 19 when it is larger.
    [[nodiscard]] virtual int32_t PersAtomCopy(
        CResourceEnv& env, const char* type, const char* name, CMemBlock& block);
    [[nodiscard]] virtual int32_t PersAtomCopy(const char* type, const char* name, CMemBlock& block);
    [[nodiscard]] virtual int32_t PersAdd(
        CResourceEnv& env, const char* type, const char* name, const CMemBlock& block);
    [[nodiscard]] virtual int32_t PersAdd(const char* type, const char* name, const CMemBlock& block);
    [[nodiscard]] virtual int32_t PersRemove(CResourceEnv& env, const char* type, const char* name);
    [[nodiscard]] virtual int32_t PersRemove(const char* type, const char* name);

    CSpoolEnv* DiscardEnv() const { return SpoolEnv(); }
    CXTCanvasMgr* GetCanvasMgr() const { return m_canvasMgr; }
    CXTCmdIDMgr& GetCmdIDMgr() { return m_cmdIdMgr; }
    CXTModulesMgr& GetModulesMgr() { return m_modulesMgr; }
    CXTCanvas* GetCapture() const { return m_capture; }
    CXTCanvas* GetCanvasMouseIn() const { return m_mouseIn; }
    // Stores the canvas that holds the mouse capture and answers the previous one.
    virtual CXTCanvas* SetCapture(CXTCanvas* canvas);
    // Remembers the canvas the pointer is in. Enter and exit messages wait for canvases that map
    // desktop points.
    virtual void SetCanvasMouseIn(CXTCanvas* canvas, const C2iVector& desktopPoint);

protected:
    [[nodiscard]] int32_t OnCmd(CXTCmdMsg& msg) override;

    // Scratch-location helpers, in the order the run uses them.
    [[nodiscard]] virtual int32_t EnvLocRead_(CMemBlock& block, uint32_t entry);
    [[nodiscard]] virtual int32_t EnvLocWrite_(CMemBlock& block, uint32_t entry, bool create);
    [[nodiscard]] virtual int32_t EnvLocReset_();
    virtual void EnvLocResetRef_();
    virtual void EnvLocNotify_(int32_t code, const CFileSp* spec, bool useDefault);
    [[nodiscard]] virtual int32_t EnvLocValidate_(const CFileSp& spec, bool notify, bool useDefault);
    [[nodiscard]] virtual int32_t EnvLocSet_(const CFileSp& spec) = 0;
    [[nodiscard]] virtual int32_t EnvLocRestore_() = 0;
    virtual const char* EnvLocVolume_(const CFileSp* spec) = 0;
    virtual const char* EnvLocDirectory_(const CFileSp* spec) = 0;
    [[nodiscard]] virtual int32_t ResolvePersEnv_(CFileSp& spec);
    // Installs a location made from a record (9 when it cannot be made).
    [[nodiscard]] int32_t InstallEnvLoc_(const CFileSp& spec);

    // Start-up and teardown hooks of Run, each teardown tolerating that nothing was made.
    virtual void SetupAppEventsHandler() { }
    virtual void BeginEnvironmentsLoc();
    virtual void EndEnvironmentsLoc();
    virtual void CreateEnvironments(const CFileSp* spool, const CFileSp* spObjects, const CFileSp* discard);
    virtual void DestroyEnvironments();
    virtual void CreateCover();
    virtual void DestroyCover();
    virtual void SetupResEnv(const CFileSp* spec);
    virtual void ReleaseResEnv();
    virtual void StartingExtras();
    virtual void FinishingExtras() { }
    virtual void RunBegin() { }
    virtual void RunEnd() { }
    [[nodiscard]] virtual int32_t CreateCanvasMgr(CXTCanvasMgr*& mgr);
    [[nodiscard]] virtual int32_t DestroyCanvasMgr(CXTCanvasMgr*& mgr);

    // Pointer primitives of the platform.
    [[nodiscard]] virtual int32_t reset_p() = 0;
    [[nodiscard]] virtual int32_t show_p() = 0;
    [[nodiscard]] virtual int32_t hide_p() = 0;
    [[nodiscard]] virtual int32_t setready_p() = 0;
    [[nodiscard]] virtual int32_t setbusy_p() = 0;
    [[nodiscard]] virtual int32_t heart_p() = 0;
    void heart_() { PointerHeart(false); }

    void SetMenuBarHidden_(bool hidden) { m_menuBarHidden = hidden; }

private:
    // The queue keeps plain records; CSysQueueEntry is what callers see.
    struct SQueued {
        CSysQueueEntry::Proc procedure;
        intptr_t words[6];
    };

    [[nodiscard]] int32_t Send_(
        CApplCFList* list, int32_t kind, CReceiverData& data, intptr_t extra, bool backwards);
    void DeleteLists_();

    CCanvas* m_cover = nullptr;
    CCmFunction* m_heartbeat = nullptr;
    uint32_t m_pulse = 0;
    CApplCFList* m_receivers = nullptr;
    CApplCFList* m_os = nullptr;
    CDynTable<SQueued>* m_queue = nullptr;
    CFileSp* m_envLoc = nullptr;
    CSpoolEnv* m_ownedSpoolEnv = nullptr;
    CResourceEnv* m_ownedResEnv = nullptr;
    uint32_t m_nesting = 0;
    bool m_nestedRun = false;
    uint32_t m_modality = 0;
    uint32_t m_osModality = 0;
    uint32_t m_menuBarHeight = 0;
    bool m_menuBarHidden = false;
    bool m_menuBarAuto = true;
    uint32_t m_pointerTicks = 0;
    bool m_pointerHidden = false;
    bool m_pointerBusy = false;
    bool m_pointerMasked = false;
    bool m_pointerSystem = false;
    bool m_pointerPulse = false;
    bool m_inRunningLoop = false;
    bool m_eraseOpt = true;
    bool m_useRunningLoop = true;
    CXTCanvasMgr* m_canvasMgr = nullptr;
    CXTCmdIDMgr m_cmdIdMgr;
    CXTModulesMgr m_modulesMgr;
    CXTCanvas* m_capture = nullptr;
    CXTCanvas* m_mouseIn = nullptr;
};
