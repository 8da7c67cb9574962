#include "framework/windowing/application/Platform.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/PosixFiles.h"
#include "platform/SysInfo.h"

#include <cstdio>
#include <cstring>
#include <string>

char CPlatform::enlovol_[260] = {};
char CPlatform::enlodir_[260] = {};

CPlatform* CPlatform::Appl()
{
    return dynamic_cast<CPlatform*>(CApplCore::appl_);
}

CPlatform::CPlatform(const CPlatformParms& parms)
    : CAppl(parms)
{
    if (CAppl::Created_() && !CPlatform::Initialize(parms))
        ClearValid_();
}

bool CPlatform::Create(const CApplParms& parms)
{
    if (!CAppl::Create(parms))
        return false;
    if (!Initialize(parms)) {
        ClearValid_();
        return false;
    }
    return true;
}

bool CPlatform::Initialize(const CApplParms& parms)
{
    reset_p();
    if (const auto* platform = dynamic_cast<const CPlatformParms*>(&parms)) {
        m_instance = platform->Instance();
        m_owner = platform->Owner();
    }
    m_interceptAlt = true;
    m_cursorHidden = false;
    m_busyShape = false;
    SetMenuBarHidden_(true);
    SetMenuBarHeight(0);
    return true;
}

const char* CPlatform::Platform()
{
    static std::string text;
    const SysOSInfo os = SysOperatingSystem();
    text = os.name + " " + os.release + " " + os.machine + " (no display)";
    return text.c_str();
}

void CPlatform::WaitClick(bool pump, bool dispatch, bool eat)
{
    static_cast<void>(eat);
    // Nothing will ever be clicked here: only a button already held is waited for, until released.
    while (ButtonDown())
        if (pump)
            Heartbeat(dispatch, true, false);
}

uint8_t CPlatform::TrackMouseDown(C2iVector& point)
{
    point = PointerLoc();
    return ButtonDown();
}

uint8_t CPlatform::ButtonDown()
{
    return IsKeyDown(px::kKeyLButton);
}

uint8_t CPlatform::EitherButtonDown()
{
    return IsKeyDown(px::kKeyLButton) || IsKeyDown(px::kKeyRButton);
}

C2iVector CPlatform::PointerLoc()
{
    C2iVector at;
    px::HeadlessCursor(at.x, at.y);
    return at;
}

void CPlatform::SetPointerLoc(const C2iVector& point, uint32_t)
{
    px::HeadlessSetCursor(point.x, point.y);
}

uint8_t CPlatform::IsKeyDown(uint32_t key)
{
    if (!IsFrontProcess())
        return false;
    return key == px::kKeyCapsLock ? px::HeadlessCapsLock() : px::HeadlessKeyDown(key);
}

uint8_t CPlatform::ShiftDown()
{
    return IsKeyDown(px::kKeyShift);
}

uint8_t CPlatform::ControlDown()
{
    return IsKeyDown(px::kKeyControl);
}

uint8_t CPlatform::OptionDown()
{
    return IsKeyDown(px::kKeyAlt);
}

uint8_t CPlatform::CommandDown()
{
    return IsKeyDown(px::kKeyControl);
}

uint8_t CPlatform::CapsLockDown()
{
    return IsKeyDown(px::kKeyCapsLock);
}

uint8_t CPlatform::SpaceDown()
{
    return IsKeyDown(px::kKeySpace);
}

uint8_t CPlatform::EscapeDown()
{
    return IsKeyDown(px::kKeyEscape);
}

uint8_t CPlatform::RightArrowDown()
{
    return IsKeyDown(px::kKeyRight);
}

uint8_t CPlatform::LeftArrowDown()
{
    return IsKeyDown(px::kKeyLeft);
}

uint8_t CPlatform::UpArrowDown()
{
    return IsKeyDown(px::kKeyUp);
}

uint8_t CPlatform::DownArrowDown()
{
    return IsKeyDown(px::kKeyDown);
}

uint8_t CPlatform::UserCancelDown()
{
    return IsKeyDown(px::kKeyEscape);
}

CiRect CPlatform::PelixDesktop()
{
    return CiRect(0, 0, kDesktopHeight, kDesktopWidth);
}

CiRect CPlatform::MenuBarRect()
{
    const CiRect work = PelixDesktop();
    return CiRect(work.top, work.left, work.top + int32_t(MenuBarHeight()) + 2,
        work.left + (work.right - work.left) + 10);
}

CiRect CPlatform::PelixAvailableWindowPositioningBounds()
{
    const CiRect desktop = PelixDesktop();
    CiRect parts[4];
    const int32_t n = CiRect::Difference(desktop, MenuBarRect(), parts);
    if (n <= 0)
        return desktop;
    CiRect bounds = parts[0];
    for (int32_t i = 1; i < n; ++i)
        bounds = bounds + parts[i];
    return bounds;
}

int32_t CPlatform::GetFile(CFileSp&, CFileSp&, const char*, const char*, const char*)
{
    return kErrCancelled;
}

int32_t CPlatform::PutFile(CFileSp&, uint8_t& exists, CFileSp&, const char*, const char*, const char*)
{
    exists = false;
    return kErrCancelled;
}

int32_t CPlatform::EnvLocSet_(const CFileSp& spec)
{
    CMemBlock block(kEnvLocRecordSize, CMemPool::Objects());
    if (!block.IsValid())
        return kErrMemory;
    const FSSpec& record = spec.FileSpec();
    std::memcpy(block.Get(), &record.vRefNum, 4);
    std::memcpy(block.Get() + 4, &record.parID, 4);
    std::memcpy(block.Get() + 8, record.name, sizeof record.name);
    block.Get()[kEnvLocRecordSize - 1] = '\0';
    if (const int32_t r = EnvLocReset_(); r != kErrNone)
        return r;
    if (const int32_t r = EnvLocWrite_(block, 0, true); r != kErrNone)
        return r;
    return InstallEnvLoc_(spec);
}

int32_t CPlatform::EnvLocRestore_()
{
    CMemBlock block(0, CMemPool::Objects());
    const int32_t r = EnvLocRead_(block, 0);
    if (r == kErrFileNotFound || (r == kErrNone && block.Size() == 0))
        return kErrNone;
    if (r != kErrNone)
        return r;
    if (block.Size() != kEnvLocRecordSize)
        return kErrInvalidFormat;
    // The record's path is copied bounded and terminated, whatever the file holds.
    FSSpec record;
    std::memcpy(&record.vRefNum, block.Get(), 4);
    std::memcpy(&record.parID, block.Get() + 4, 4);
    std::memcpy(record.name, block.Get() + 8, sizeof record.name - 1);
    record.name[sizeof record.name - 1] = '\0';
    CFileSp spec;
    if (const int32_t set = spec.Set(record); set != kErrNone)
        return set;
    return InstallEnvLoc_(spec);
}

const char* CPlatform::EnvLocVolume_(const CFileSp* spec)
{
    const CFileSp temporary((px::TempFolder() + "/").c_str());
    char name[CFileSp::kMaxPath + 1] = {};
    (spec ? *spec : temporary).VolumeName(name);
    std::snprintf(enlovol_, sizeof enlovol_, "%s", name);
    return enlovol_;
}

const char* CPlatform::EnvLocDirectory_(const CFileSp* spec)
{
    const CFileSp temporary((px::TempFolder() + "/").c_str());
    char name[CFileSp::kMaxPath + 1] = {};
    // A folder's path ends in "/": its last folder is the folder's own name.
    (spec ? *spec : temporary).DirectoryName(name);
    std::snprintf(enlodir_, sizeof enlodir_, "%s", name);
    return enlodir_;
}

int32_t CPlatform::show_p()
{
    m_cursorHidden = false;
    return 0;
}

int32_t CPlatform::hide_p()
{
    m_cursorHidden = true;
    return 0;
}

int32_t CPlatform::setready_p()
{
    m_busyShape = false;
    return 0;
}

int32_t CPlatform::setbusy_p()
{
    m_busyShape = true;
    return 0;
}

int32_t CPlatform::heart_p()
{
    CPlatformData data(CPlatformData::kNoWindow, 0, 0, 0, 0);
    if (const int32_t r = Send(kRcvPointer, data, 0); r != 0)
        return r;
    return int32_t(data.Message0());
}
