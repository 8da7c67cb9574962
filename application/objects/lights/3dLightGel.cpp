// The gradient and the stored gel of a light.
#include "application/objects/lights/3dLight.h"

#include "framework/foundation/ResultCodes.h"

void C3dLight::DropGradient_()
{
    m_Gradient = nullptr;
}

int32_t C3dLight::CopyGradientTo_(C3dLight&) const
{
    return kErrNone;
}

void C3dLight::SetGel(C3dMaterial* material)
{
    m_Gel = material;
}

void C3dLight::GelReference_(uint32_t& tag, int32_t& identifier) const
{
    tag = 0;
    identifier = 0;
}

void C3dLight::GradientReference_(uint32_t& tag, int32_t& identifier) const
{
    tag = 0;
    identifier = 0;
}

int32_t C3dLight::ReadGelAndGradient_(CSpoolSys*, CSubscriber&)
{
    return kErrNone;
}

int32_t C3dLight::WriteGelAndGradient_(CResourceEnv*, CSubscriber&)
{
    return kErrNone;
}

int32_t C3dLight::RemoveGelAndGradient_(CSubscriber&)
{
    return kErrNone;
}
