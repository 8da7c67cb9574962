/*
 * Frees what a preset entry owns and makes its thumbnail on demand.
 */
#include "application/animation/presets/AccelPreset.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"

// Both pointers are reset, so clearing twice is harmless; flags other than kUsed stay.
void CAccelPreset::Clear()
{
    delete curve;
    curve = nullptr;
    delete thumbnail;
    thumbnail = nullptr;
    flags &= ~kUsed;
}

// An existing thumbnail is kept and reported as success whatever size is asked for.
int32_t CAccelPreset::MakeThumbnail(int32_t width, int32_t height)
{
    // The thumbnail lives in the application's spool, as the document window's images do.
    CSpoolSys* spool = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (thumbnail == nullptr && width > 0 && height > 0 && spool != nullptr) {
        thumbnail = nullptr;
        if (PoolCreate(thumbnail, CImCreation(spool, uint32_t(width), uint32_t(height)), CImParms())
                != kErrNone
            || !thumbnail->IsValid()) {
            // An image that was created but is not valid is deleted as well; the null pointer lets
            // a later call try again.
            delete thumbnail;
            thumbnail = nullptr;
        }
    }
    return thumbnail != nullptr ? kErrNone : kErrMemory;
}
