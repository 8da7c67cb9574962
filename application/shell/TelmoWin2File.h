// The program's reader of the older resource-file layout: height fields become the program's
// terrains, objects the file leaves unnamed take the default name of their kind from the document
// window, and unnamed pictures the window's default picture name.
#pragma once

#include "application/files/Win2File.h"

#include <cstdint>

class CDocWindow;

class CTelmoWin2File : public CWin2File {
public:
    // window names the objects; without one they keep the file's names.
    CTelmoWin2File(
        CDocWindow* window, CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* system, int32_t extra);
    ~CTelmoWin2File() override = default;

    // 1 for no object; an object still unnamed after the record takes its kind's default name.
    [[nodiscard]] int32_t ReadObjectCommon(C3dObject* object, CSubscriber& record) override;
    [[nodiscard]] C3dBase* NewObjectFor(uint32_t code, uint32_t family, uint32_t classTag) override;
    const char* DefaultPictureName() const override;

private:
    CDocWindow* m_window;
};
