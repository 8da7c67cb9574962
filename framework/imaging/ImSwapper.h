// Turns the rows of a rectangle of an image upside down for its own lifetime: the destructor turns
// them back unless SetAbort(1) was called. Over an unusable image it owns no navigator and changes
// nothing.
#pragma once

#include "framework/foundation/BaseObject.h"

class CiRect;
class CImage;
class CImNavigator;

class CImSwapper : public CBaseObject {
public:
    // area in grid coordinates, null for the active area.
    CImSwapper(CImage* image, const CiRect* area);
    // The navigator and its hold belong to one swapper.
    CImSwapper(const CImSwapper&) = delete;
    CImSwapper& operator=(const CImSwapper&) = delete;
    ~CImSwapper() override;

    bool IsValid() const;
    CImNavigator* Navigator() const { return m_navigator; }
    void SetAbort(bool abort) { m_abort = abort; }

private:
    void Swap_();

    CImNavigator* m_navigator = nullptr;
    bool m_abort = false;
};
