/*
 * Reads and marks the entries of a resource table, works out the grid's end position, and rewrites
 * description records in a resource environment. The functions keep no state of their own; what
 * they change lies in the table, the environment or the preview passed in. Table entries are
 * reached only while a CHolder holds the table, and a failed hold is reported instead of touching
 * them.
 */
#include "application/presets/PresetTableMarks.h"

#include "application/files/PresetDescription.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"

namespace presets {

uint32_t TableCount(const CResTypeTable* table)
{
    return table ? table->Count() : 0;
}

bool TableEntryAt(CResTypeTable* table, uint32_t position, int32_t& identity, int32_t& mark)
{
    if (!table || position >= table->Count())
        return false;
    // Entries is used only under this hold; on a false return identity and mark are left as they
    // were.
    const CHolder hold(table);
    if (!hold.IsHeld())
        return false;
    const CResEntry& entry = table->Entries()[position];
    identity = entry.Identity();
    mark = entry.User0();
    return true;
}

bool SetTableMark(CResTypeTable* table, uint32_t position, int32_t mark)
{
    if (!table || position >= table->Count())
        return false;
    const CHolder hold(table, true);
    if (!hold.IsHeld())
        return false;
    table->Entries()[position].SetUser0(mark);
    return true;
}

uint32_t ScrolledToEnd(uint32_t n, uint32_t columns, uint32_t rows)
{
    // Also keeps the subtraction below from wrapping, since a larger n has at least rows full
    // rows. columns must not be zero.
    if (n <= columns * rows)
        return 0;
    // For six columns and five rows, 31 presets give 6 * (5 - 4) = 6, and 36 give 12 less 6, again
    // 6. Past 30 presets this equals six times CPresetScrollBar::RowRange, so both must change
    // together.
    uint32_t first = columns * (n / columns - (rows - 1));
    if (n % columns == 0)
        first -= columns;
    return first;
}

int32_t RewriteDescription(
    CResourceEnv* env, const char* type, int32_t identity, const char* name, const char* text)
{
    CSpoolSys* spool = AppSpool();
    if (!env || !spool)
        return kErrParam;
    const CResRef reference(type, identity);
    CResEntry entry;
    // The entry itself is not used; the lookup only makes sure that a record is there to replace.
    if (!env->GetResEntry(reference, entry))
        return kErrNotFound;
    CPresetDescription description {CSuCreation(spool, 0)};
    description.SetName(name);
    description.SetDescription(text);
    // The old record goes first, as the new one is written under the same type and identity.
    env->RemoveResEntry(reference);
    return WriteResourceBlock(env, &description, reference);
}

bool TableIdentities(CResourceEnv* env, const char* type, std::vector<int32_t>& identities, int32_t& code)
{
    code = kErrNone;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!env->GetResTypeTable(type, table, linkIds)) {
        // A missing table is no error, so callers must look at code, not just at the false result,
        // to tell it from a failure.
        code = env->ResResult() == kErrNotFound ? kErrNone : env->ResResult();
        return false;
    }
    const CHolder hold(table);
    if (!hold.IsHeld()) {
        // The fallback keeps a failed hold from returning code 0, which would read as a missing
        // table.
        code = table->SmResult() != kErrNone ? table->SmResult() : kErrMemory;
        return false;
    }
    for (uint32_t i = 0; i < table->Count(); ++i)
        identities.push_back(table->Entries()[i].Identity());
    return true;
}

int32_t EnvCode(const CResourceEnv& env)
{
    // Meant for an environment already known to have failed: it never returns kErrNone, even when
    // the environment recorded no error.
    return env.ResResult() != kErrNone ? env.ResResult() : kErrDamagedMedia;
}

CSpoolSys* AppSpool()
{
    return CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
}

void UsePaletteRenderSettings(CPreviewObject& preview)
{
    preview.m_preview.m_fAntialias = 1;
    preview.m_preview.m_fShowScanLine = 1;
    preview.m_preview.m_nBlockSize = 1;
    preview.m_preview.m_nStartStep = 4;
}

} // namespace presets
