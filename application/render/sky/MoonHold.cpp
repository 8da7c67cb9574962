#include "application/render/sky/MoonHold.h"

#include "application/render/sky/3dSky.h"

CMoonHold::CMoonHold(C3dSky* sky)
{
    if (sky == nullptr || sky->m_MoonImage == nullptr || (sky->Flags() & C3dSky::kMoonPicture) == 0
        || sky->m_MoonHeld != nullptr)
        return;
    // A picture that cannot be held leaves the disc plain for the whole render, as an unreadable
    // picture does.
    m_picture.emplace(sky->m_MoonImage);
    m_sky = sky;
    sky->m_MoonHeld = &*m_picture;
}

CMoonHold::~CMoonHold()
{
    if (m_sky != nullptr)
        m_sky->m_MoonHeld = nullptr;
}
