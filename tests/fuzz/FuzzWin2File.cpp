// Reads the input as a second-format record (see FuzzWin2.h): read as one object on its own and,
// stored in a scene file beside a cube and a sky, through a whole scene read with its group
// resolution. Every input must end in a result code. The preset conversions of the same inputs have
// targets of their own.
#include "application/files/Win2File.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzWin2.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::win2::Start("FuzzWin2File");
    if (!ready || size == 0 || size > 0x40000)
        return 0;
    const uint32_t code = data[0] % CWin2File::kTypeCount;
    const uint8_t* record = data + 1;
    const size_t length = size - 1;
    {
        auto block = fuzz::win2::BlockOf(record, length);
        if (!block)
            return 0;
        CWin2File reader(nullptr, 0, nullptr, 0);
        C3dObject* made = nullptr;
        if (reader.ReadObject(*block, code, 1, &made) == 0 && made)
            DisposeSceneObject(made);
    }
    const fuzz::CKeptFile* sceneFile = fuzz::win2::SceneFile(code);
    if (!sceneFile)
        return 0;
    CResourceEnv env(CFileSp(sceneFile->Path().c_str()), CFile::kPermReadWrite);
    if (!env.IsValid() || !fuzz::win2::Store(env, CWin2File::TypeName(code), 7, record, length))
        return 0;
    fuzz::win2::CFuzzDocument document;
    C3dCurrentDocument::SetDocument(&document);
    {
        C3dBaseSys scene {C3dBaseSysCreation(fuzz::win2::Spool())};
        CWin2File reader(&env, 0, &scene, 0);
        static_cast<void>(reader.ReadScene());
        static_cast<void>(scene.RemoveAll({.destroy = true}));
    }
    CPictTexture::CImageList::Global()->DropAll();
    C3dCurrentDocument::SetDocument(nullptr);
    return 0;
}
