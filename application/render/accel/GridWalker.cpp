/*
 * Steps through a regular grid cell by cell, taking the direction's largest component as the major
 * axis and tracking when the boundaries of the two minor axes are due. Start finds the first cell
 * and sets up the running values, and Next yields the current cell and calls Step_ to reach the
 * following one. Step_ only adds to and subtracts from what Start computed, so each walk needs its
 * own Start.
 */
#include "application/render/accel/GridWalker.h"

#include <cmath>

CGridWalker::CGridWalker(const C3dVector& min, const C3dVector& max, int32_t nx, int32_t ny, int32_t nz)
    : m_counts {nx, ny, nz}
    , m_min {min.x, min.y, min.z}
    , m_max {max.x, max.y, max.z}
{
    for (int a = 0; a < 3; ++a)
        m_cellSize[a] = m_counts[a] >= 1 ? (m_max[a] - m_min[a]) / m_counts[a] : 0;
}

void CGridWalker::Start(const C3dVector& point, const C3dVector& direction)
{
    const double p[3] = {point.x, point.y, point.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    m_nState = 0;
    // A grid without cells (a count below 1 or an empty box) has nothing to walk.
    for (int a = 0; a < 3; ++a)
        if (m_counts[a] < 1 || !(m_max[a] > m_min[a])) {
            m_nState = -1;
            return;
        }
    for (int a = 0; a < 3; ++a) {
        const double t = (p[a] - m_min[a]) / (m_max[a] - m_min[a]) * m_counts[a];
        // The negated test sends negative values and NaN to cell 0; a point on the upper face,
        // where t equals the count, goes to the last cell.
        m_index[a] = !(t >= 1) ? 0 : t >= m_counts[a] ? m_counts[a] - 1 : int32_t(t);
        m_steps[a] = d[a] < 0 ? -1 : 1;
    }
    int32_t major = 0;
    if (std::fabs(d[1]) > std::fabs(d[0]))
        major = 1;
    if (std::fabs(d[2]) > std::fabs(d[major]))
        major = 2;
    m_nMajor = major;
    m_minor[0] = major == 0 ? 1 : 0;
    m_minor[1] = major == 2 ? 1 : 2;
    // Without a major component the slopes below would divide by zero.
    m_bStill = !(std::fabs(d[major]) > 0);
    if (m_bStill)
        return;

    const double cellM = m_cellSize[major];
    const double off = p[major] - (m_index[major] * cellM + m_min[major]);
    for (int j = 0; j < 2; ++j) {
        const int32_t k = m_minor[j];
        const double cellK = m_cellSize[k];
        const double slope = d[k] / d[major];
        m_e[j] = std::fabs(slope * cellM);
        // Where the ray meets the major cell's lower side, inside the k-cell.
        const double r = (p[k] - (m_index[k] * cellK + m_min[k])) - slope * off;
        double q;
        if (std::fabs(slope) >= 1e-10) {
            m_h[j] = std::fabs(cellK / slope);
            q = -r / slope;
        } else {
            // Almost parallel to this axis's boundaries: the crossing is put out of reach instead
            // of dividing by a tiny slope.
            m_h[j] = 0;
            q = kNever;
        }
        const bool up = m_steps[k] == 1;
        // Both values are measured in the direction of travel. With unit cells, start (0.5, 0.5)
        // and direction (1, 0.8), r is 0.1, f is 0.9 and g is 1.125: y reaches 1 only after the
        // ray has left the first x cell.
        if (m_steps[major] == 1) {
            m_f[j] = (up ? r : cellK - r) + m_e[j];
            m_g[j] = up ? q + m_h[j] : q;
        } else {
            m_f[j] = up ? r : cellK - r;
            // kNever is passed on unchanged, since cellM - q would turn it into a huge negative
            // distance that wins the comparison in Step_.
            m_g[j] = q >= kNever ? kNever : up ? (cellM - q) + m_h[j] : cellM - q;
        }
    }
}

bool CGridWalker::Step_()
{
    const int32_t k1 = m_minor[0];
    const int32_t k2 = m_minor[1];
    if (m_f[0] - m_cellSize[k1] <= kTolerance && m_f[1] - m_cellSize[k2] <= kTolerance) {
        // Neither minor boundary is crossed inside this major cell.
        m_index[m_nMajor] += m_steps[m_nMajor];
        // In the example in Start, f grows from 0.9 to 1.7 and g falls to 0.125, so the next step
        // is in y.
        m_f[0] += m_e[0];
        m_f[1] += m_e[1];
        m_g[0] -= m_cellSize[m_nMajor];
        m_g[1] -= m_cellSize[m_nMajor];
    } else if (m_g[0] < m_g[1]) {
        m_index[k1] += m_steps[k1];
        m_f[0] -= m_cellSize[k1];
        m_g[0] += m_h[0];
    } else {
        m_index[k2] += m_steps[k2];
        m_f[1] -= m_cellSize[k2];
        m_g[1] += m_h[1];
    }
    for (int a = 0; a < 3; ++a)
        if (m_index[a] < 0 || m_index[a] >= m_counts[a])
            return false;
    return true;
}

bool CGridWalker::Next(int32_t& x, int32_t& y, int32_t& z)
{
    if (m_nState == -1)
        return false;
    // The first call skips the step and yields the start cell.
    if (m_nState != 0 && (m_bStill || !Step_())) {
        m_nState = -1;
        return false;
    }
    ++m_nState;
    x = m_index[0];
    y = m_index[1];
    z = m_index[2];
    return true;
}
