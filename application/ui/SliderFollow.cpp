#include "application/ui/SliderFollow.h"

#include <algorithm>
#include <cmath>

CSliderFollow::CSliderFollow(int32_t left, int32_t width, float fullScale, float fineStep, bool negative)
    : m_fullScale(std::fabs(fullScale))
    , m_rate(width > 0 ? m_fullScale / float(width) : 0.0f)
    , m_sign(negative ? -1.0f : 1.0f)
    , m_fromX(left)
{
    const float step = std::fabs(fineStep);
    m_fine = step > 0 && step < m_rate ? step : m_rate * 0.25f;
    m_fromValue = m_rate * 0.5f;
}

float CSliderFollow::Magnitude_(int32_t x) const
{
    const float moved = float(x - m_fromX) * (m_shifted ? m_fine : m_rate);
    return std::clamp(m_fromValue + moved, 0.0f, m_fullScale);
}

float CSliderFollow::ValueAt(int32_t x, bool fine)
{
    if (fine != m_shifted) {
        // Shift went down or up: the value stays and moves on from here at the other rate.
        m_fromValue = Magnitude_(x);
        m_fromX = x;
        m_shifted = fine;
    }
    return m_sign * Magnitude_(x);
}
