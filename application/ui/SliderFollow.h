// The value of a drawn slider while its bar is dragged: the bar's end stays under the pointer, the
// value being the part of the track left of the pointer times the slider's full scale. While Shift
// is held the value moves by fine steps instead (one step a pixel, from where Shift went down), and
// when Shift is let go it goes on at the track's rate from there. Pixels are along one axis, in any
// coordinate system the caller keeps to.
#pragma once

#include <cstdint>

class CSliderFollow {
public:
    // A track of width pixels starting at left, full scale at its right end. fineStep is the change a
    // pixel makes under Shift; when it is not finer than the track's own rate, a quarter of that
    // rate is used. A negative slider follows with its sign kept.
    CSliderFollow(int32_t left, int32_t width, float fullScale, float fineStep, bool negative);

    // The value for the pointer at x, Shift held or not; never beyond the full scale either way.
    [[nodiscard]] float ValueAt(int32_t x, bool fine);
    // The change a pixel makes without and with Shift.
    float Rate() const { return m_rate; }
    float FineRate() const { return m_fine; }

private:
    float Magnitude_(int32_t x) const;

    float m_fullScale = 0;
    float m_rate = 0;
    float m_fine = 0;
    float m_sign = 1;
    bool m_shifted = false;
    // The magnitude at the pointer's place m_fromX: where the last change of Shift left it, at first
    // the track's left end (half a pixel in, as a press on its first column counts).
    int32_t m_fromX = 0;
    float m_fromValue = 0;
};
