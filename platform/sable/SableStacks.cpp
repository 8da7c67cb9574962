/*
 * Keeps two duplicate-free lists of texture pointers, those used in the current pass and those to
 * check for release. CleanToDesired compares them, so it belongs after the pass's Use calls and
 * before the next ClearUse.
 */
#include "platform/sable/SableStacks.h"

#include "platform/sable/OptTexture.h"

#include <algorithm>

void CTStack::Use(COptTexture* texture)
{
    if (std::find(m_used.begin(), m_used.end(), texture) == m_used.end())
        m_used.push_back(texture);
    if (std::find(m_known.begin(), m_known.end(), texture) == m_known.end())
        m_known.push_back(texture);
}

void CTStack::CleanToDesired()
{
    for (auto it = m_known.begin(); it != m_known.end();) {
        // Liveness is tested before the pointer is followed, because a listed texture may already
        // be destroyed.
        if (!COptTexture::IsLive(*it)) {
            it = m_known.erase(it);
        } else if (std::find(m_used.begin(), m_used.end(), *it) == m_used.end()) {
            (*it)->ReleaseName();
            it = m_known.erase(it);
        } else {
            ++it;
        }
    }
}

void CTStack::Forget(COptTexture* texture)
{
    m_used.erase(std::remove(m_used.begin(), m_used.end(), texture), m_used.end());
    m_known.erase(std::remove(m_known.begin(), m_known.end(), texture), m_known.end());
}
