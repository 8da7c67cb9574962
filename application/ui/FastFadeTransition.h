// A cross-fade fast enough for whole-window pictures: the channel differences (to - from) are
// packed ahead of time into one word per pixel, each biased by 256 into 9 bits (blue bits 0-8,
// green 9-17, red 18-26); a step reads the products from a 512-entry table and recomputes only
// every other row, the even and the odd rows in turn (the parity is shared by all fades).
#pragma once

#include "application/ui/ImTrans.h"

class CFastFadeTransition : public CImTrans {
public:
    // The three pictures have the same size; the work picture starts as a copy of from.
    CFastFadeTransition(CImage* work, CImage* from, CImage* to);
    ~CFastFadeTransition() override;

    bool IsReady() const { return m_ready != 0; }
    // t outside 0 .. 1 (or not a number) changes nothing. 0.
    int32_t Step(float t) override;
    // The parity of the rows the next step computes (0 even, 1 odd).
    static uint32_t NextParity();

private:
    uint8_t m_ready = 0;
    CImage* m_difference = nullptr;
};
