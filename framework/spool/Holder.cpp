/*
 * Takes at most one hold on a spool block and gives it back once, through Release_, which both the
 * destructor and move assignment call. m_held alone decides whether there is anything to release,
 * and a move passes that flag on while the source keeps its block pointer. A failed release goes
 * to the stored error procedure.
 */
#include "framework/spool/Holder.h"

#include "framework/foundation/ApplCore.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/Subscriber.h"

#include <utility>

CHolder::CHolder(CSpoolMem* block, const SReleasing& release, ErrorProc errorProc, bool holdNow)
    : m_block(block)
    , m_errorProc(errorProc ? errorProc : DefaultErrorP)
    , m_condition(holdNow)
    , m_changed(release.changed)
    , m_write(release.write)
{
    if (holdNow)
        m_held = block && block->Hold();
}

CHolder::CHolder(CHolder&& other) noexcept
    : CBaseObject(other)
    , m_block(other.m_block)
    , m_errorProc(other.m_errorProc)
    , m_condition(other.m_condition)
    , m_held(std::exchange(other.m_held, false))
    , m_changed(other.m_changed)
    , m_write(other.m_write)
{
    // Without condition or hold the source still answers IsValid with true, and its destructor
    // releases nothing.
    other.m_condition = false;
}

CHolder& CHolder::operator=(CHolder&& other) noexcept
{
    if (this == &other)
        return *this;
    Release_();
    m_block = other.m_block;
    m_errorProc = other.m_errorProc;
    m_condition = std::exchange(other.m_condition, false);
    m_held = std::exchange(other.m_held, false);
    m_changed = other.m_changed;
    m_write = other.m_write;
    return *this;
}

CHolder::~CHolder()
{
    Release_();
}

void CHolder::Release_()
{
    if (!m_held)
        return;
    // Cleared before the release, so the error procedure sees a holder that no longer holds, and a
    // second call returns at once.
    m_held = false;
    if (!m_block->Release({.changed = m_changed, .write = m_write}))
        m_errorProc(this, 0);
}

void CHolder::DefaultErrorP(CHolder* holder, uint32_t)
{
    if (!holder || !holder->m_block)
        return;
    // A release fails when the block's bytes cannot be written to its system's file.
    const auto* subscriber = dynamic_cast<const CSubscriber*>(holder->m_block);
    CSpoolSys::TellWriteFailure(
        subscriber != nullptr ? subscriber->SystemPhy() : nullptr, holder->m_block->SmResult());
}
