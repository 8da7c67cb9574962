// The moon picture of a render's sky held for the whole render by the thread that starts it, so that
// the render's workers read the picture without holding it (a hold counts and may page the picture
// in). A sky whose picture is held already keeps that hold.
#pragma once

#include "framework/imaging/FrImNavigator.h"

#include <optional>

class C3dSky;

class CMoonHold {
public:
    // sky null, or a sky without a picture to show: nothing is held.
    explicit CMoonHold(C3dSky* sky);
    ~CMoonHold();
    CMoonHold(const CMoonHold&) = delete;
    CMoonHold& operator=(const CMoonHold&) = delete;

private:
    C3dSky* m_sky = nullptr;
    std::optional<CFrImNavigator> m_picture;
};
