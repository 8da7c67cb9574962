/*
 * Extends the base reader of resource-file scenes at three points: which object is created, what
 * an unnamed object is called and what an unnamed picture is called. The base work is done first
 * or passed through unchanged wherever the program has nothing of its own to add.
 */
#include "application/shell/TelmoWin2File.h"

#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/ResultCodes.h"

CTelmoWin2File::CTelmoWin2File(
    CDocWindow* window, CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* system, int32_t extra)
    : CWin2File(env, mergeFlag, system, extra)
    , m_window(window)
{
}

int32_t CTelmoWin2File::ReadObjectCommon(C3dObject* object, CSubscriber& record)
{
    if (object == nullptr)
        return kErrGeneric;
    // The record names the object, so the default name is given after it.
    const int32_t result = CWin2File::ReadObjectCommon(object, record);
    // The result of naming is dropped: a failure to name does not turn a well-read record into an
    // error.
    if (result == kErrNone && object->Name()[0] == '\0' && m_window != nullptr)
        static_cast<void>(m_window->NameNewObject(object));
    return result;
}

C3dBase* CTelmoWin2File::NewObjectFor(uint32_t code, uint32_t family, uint32_t classTag)
{
    // Only the type code decides here; family and class tag matter just to the base class.
    if (code == kTypeHeightField)
        return CTelmo3dHeightField::New();
    return CWin2File::NewObjectFor(code, family, classTag);
}

const char* CTelmoWin2File::DefaultPictureName() const
{
    return CDocWindow::DefaultPictureName();
}
