/*
 * Keeps the kernel's state in file-level variables: a running flag, a start count, a bit mask of
 * loaded kinds and one owned default context. Loading a kind only sets its bit, and creating a
 * context does not look at the mask. Both ways of creating a context end in the surface overload,
 * which replaces the one held.
 */
#include "platform/sable/Sable.h"

#include "platform/sable/ContextBase.h"
#include "platform/sable/OptTexture.h"

CSableEnv CSable::sableenv;

namespace {
bool running = false;
uint32_t starts = 0;
uint32_t loadedKinds = 0;
CContextBase* defaultContext = nullptr;

// The kind must lie in 0 to 31 for the shift, so callers check IsContextAvailable first; kind 7
// gives 0x80.
uint32_t KindBit(int32_t kind)
{
    return uint32_t(1) << uint32_t(kind);
}
} // namespace

int32_t CSableEnv::DeleteAll(int32_t kind)
{
    return kind == 5 ? COptTexture::ReleaseAllNames() : 0;
}

int32_t CSable::Initialize(int32_t)
{
    ++starts;
    running = true;
    return 0;
}

void CSable::Terminate()
{
    DestroyDefaultContext();
    loadedKinds = 0;
    running = false;
}

bool CSable::IsRunning()
{
    return running;
}

uint32_t CSable::StartCount()
{
    return starts;
}

bool CSable::IsContextAvailable(int32_t kind)
{
    return kind == 0 || kind == 1 || kind == 2 || kind == 7;
}

bool CSable::IsContextLoaded(int32_t kind)
{
    return IsContextAvailable(kind) && (loadedKinds & KindBit(kind)) != 0;
}

bool CSable::LoadDLL(int32_t kind)
{
    if (!IsContextAvailable(kind))
        return false;
    loadedKinds |= KindBit(kind);
    return true;
}

void CSable::UnloadDLL(int32_t kind)
{
    if (IsContextAvailable(kind))
        loadedKinds &= ~KindBit(kind);
}

CContextBase* CSable::CreateDefaultContext(int32_t kind, px::Window window, int32_t surface, int32_t bits)
{
    if (surface != 0 || bits != 32)
        return nullptr;
    return CreateDefaultContext(kind, px::WinSurface(window));
}

CContextBase* CSable::CreateDefaultContext(int32_t kind, CArgbSurface* surface)
{
    if (!IsContextAvailable(kind) || !surface)
        return nullptr;
    // The old context goes first, so if Create then returns null, no default context is left.
    DestroyDefaultContext();
    defaultContext = CContextBase::Create(kind, surface);
    return defaultContext;
}

void CSable::DestroyDefaultContext()
{
    delete defaultContext;
    defaultContext = nullptr;
}

CContextBase* CSable::DefaultContext()
{
    return defaultContext;
}
