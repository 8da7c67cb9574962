// Turns the rows of a rectangle of an image upside down from a successful Begin for the rest of its
// lifetime: the destructor turns them back unless SetAbort(1) was called. A swapper that did not begin
// owns no navigator and changes nothing.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CiRect;
class CImage;
class CImNavigator;

class CImSwapper : public CBaseObject {
public:
    CImSwapper() = default;
    // The navigator and its hold belong to one swapper.
    CImSwapper(const CImSwapper&) = delete;
    CImSwapper& operator=(const CImSwapper&) = delete;
    ~CImSwapper() override;

    // Turns the rows of area (grid coordinates, null for the active area) of image, once: kErrNone, or
    // with the image untouched kErrParam for an unusable image, kErrMemory when the navigator could
    // not be had, kErrCreation for an area the image cannot give.
    [[nodiscard]] int32_t Begin(CImage* image, const CiRect* area);
    bool IsValid() const;
    CImNavigator* Navigator() const { return m_navigator; }
    void SetAbort(bool abort) { m_abort = abort; }

private:
    void Swap_();

    CImNavigator* m_navigator = nullptr;
    bool m_abort = false;
};
