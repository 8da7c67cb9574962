#include "framework/imaging/SharedImages.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SharedResource.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/Subscriber.h"

namespace {

// The checks of a system an image is to leave for the spool environment: 15, 14, or 16 when the
// two systems' pools differ, since the pixels stay in the storage they have.
int32_t CheckMovable(CSpoolSys* system, const CSpoolEnv* spool)
{
    int32_t code = kErrNone;
    if (!ResourceEnvOf(system, kErrStatus, code))
        return code;
    if (!spool || system->Pool() != spool->Pool())
        return kErrParam;
    return kErrNone;
}

// The shared image a set-up creates: the caller's CImCreation in the environment asked.
CSubscriber* MakeImage(const CSuCreation& creation, CSpoolSys* system)
{
    CImCreation own(static_cast<const CImCreation&>(creation));
    own.SetSystem(system);
    CImage* image = nullptr;
    return PoolCreate(image, own) == kErrNone ? image : nullptr;
}

// A new, valid image of the creation, or null with 9 or 13.
CImage* NewImage(const CImCreation& creation, int32_t& code)
{
    CImage* image = nullptr;
    code = PoolCreate(image, creation);
    if (image && !image->IsValid()) {
        delete image;
        image = nullptr;
        code = kErrCreation;
    }
    return image;
}

// Brings the subscribed image's pixels into memory and moves them, as a block of its own, into the
// spool environment, which gives it fresh entries; the pixels are marked changed so that a purge
// writes them there before it drops them.
bool MoveIntoSpool(CImage& image, CSpoolEnv* spool)
{
    if (!image.Hold())
        return false;
    image.Release();
    image.SetPurgeDisabled(true);
    if (!image.Unsubscribe())
        return false;
    image.SetReadOnly(false);
    if (!image.MoveToSystem(spool, true) || !image.Subscribe(CImParms()))
        return false;
    if (!image.Hold())
        return false;
    image.Release(true);
    image.SetPurgeDisabled(false);
    return true;
}

} // namespace

int32_t LoadSharedImage(CImage*& image, const CImCreation& creation, const CImParms& parms)
{
    image = nullptr;
    CSubscriber* object = nullptr;
    const int32_t code = SetupSharedResource(object, creation, parms, MakeImage);
    if (code != kErrNone)
        return code;
    image = dynamic_cast<CImage*>(object);
    if (!image) {
        DropSharedResource(object);
        return kErrType;
    }
    return kErrNone;
}

int32_t CreateImage(CImage*& image, const CImCreation& creation, const CImParms& parms)
{
    image = nullptr;
    int32_t code = kErrNone;
    CResourceEnv* const env = ResourceEnvOf(creation.System(), kErrParam, code);
    if (!env)
        return code;
    CImage* const fresh = NewImage(creation, code);
    if (!fresh)
        return code;
    if (!fresh->Subscribe(parms)) {
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : fresh->SmResult());
        delete fresh;
        return code;
    }
    image = fresh;
    return kErrNone;
}

int32_t CreateImageResource(CImage*& image, const CImCreation& creation, const CImParms& parms)
{
    image = nullptr;
    CSpoolEnv* const spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    int32_t code = CheckMovable(creation.System(), spool);
    if (code != kErrNone)
        return code;
    auto* const env = static_cast<CResourceEnv*>(creation.System());
    CImage* const fresh = NewImage(creation, code);
    if (!fresh)
        return code;
    if (!fresh->Subscribe(parms))
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : fresh->SmResult());
    else if (fresh->SystemPhy() != env)
        code = CheckMovable(fresh->SystemPhy(), spool);
    if (code == kErrNone && !MoveIntoSpool(*fresh, spool))
        code = PelixError_(fresh->SmResult());
    if (code != kErrNone) {
        delete fresh;
        return code;
    }
    image = fresh;
    return kErrNone;
}

int32_t ReleaseSharedResource(CSubscriber*& object)
{
    if (!object)
        return kErrParam;
    const int32_t code = GiveBackSharedResource(object);
    if (code == kErrNone)
        object = nullptr;
    return code;
}
