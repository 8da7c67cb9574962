#include "application/ui/ElementHelpers.h"

#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <cstring>

namespace {

constexpr size_t kPointerNameMax = 255;

int32_t gPointerKind = 0;
char gPointerName[kPointerNameMax + 1] = {};

void Forget()
{
    gPointerKind = 0;
    gPointerName[0] = 0;
}

// The arrow, restoring the ready pointer, only when something else shows.
void Arrow()
{
    CAppl* appl = CAppl::Appl();
    if ((appl && appl->PointerBusy()) || gPointerKind != 0 || gPointerName[0]) {
        if (appl)
            appl->SetPointerReady();
        px::SetCursorShape(px::Cursor::kArrow);
    }
    Forget();
}

// A busy pointer gives way: the remembered values go with it.
void LeaveBusy()
{
    CAppl* appl = CAppl::Appl();
    if (appl && appl->PointerBusy()) {
        Forget();
        appl->SetPointerReady();
    }
}

void ShowAgain(uint8_t show)
{
    CAppl* appl = CAppl::Appl();
    if (show && appl && appl->PointerHidden())
        appl->ShowPointer();
}

} // namespace

void SetPointerKind(int32_t kind, uint8_t show)
{
    if (kind == 0) {
        Arrow();
        return;
    }
    LeaveBusy();
    if (kind == gPointerKind)
        return;
    gPointerKind = kind;
    // The program has no cursor resources: other kinds set nothing.
    if (kind == 1)
        px::SetCursorShape(px::Cursor::kBusy);
    else if (kind == 2)
        px::SetCursorShape(px::Cursor::kIBeam);
    ShowAgain(show);
}

void SetPointerByName(const char* name, uint8_t show)
{
    if (!name || !name[0]) {
        Arrow();
        return;
    }
    LeaveBusy();
    const size_t n = strnlen(name, kPointerNameMax);
    if (std::strncmp(name, gPointerName, n) == 0 && gPointerName[n] == 0)
        return;
    // Longer names are cut to what the record holds, always terminated. The program holds no cursor
    // resources, so a name sets no shape.
    std::memcpy(gPointerName, name, n);
    gPointerName[n] = 0;
    ShowAgain(show);
}

int32_t RememberedPointerKind()
{
    return gPointerKind;
}

const char* RememberedPointerName()
{
    return gPointerName;
}
