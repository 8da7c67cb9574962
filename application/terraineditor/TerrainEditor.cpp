#include "application/terraineditor/TerrainEditor.h"

#include "framework/foundation/ResultCodes.h"

CTerrainEditor::CTerrainEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CTerrainEditor::SetupElements(CResourceEnv*)
{
    return kErrNone;
}

int32_t CTerrainEditor::ResetWorkingState()
{
    // No working objects or settings are kept yet.
    return kErrNone;
}
