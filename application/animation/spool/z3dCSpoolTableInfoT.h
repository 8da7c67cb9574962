// A counted reference to a spooled table of T, shared by a path and the keys of its vertex track.
// The count lives in user-data word 0 of the table's spool block; the holder that brings it to 0
// deletes the table. The reference is a plain record (keys keep it in byte-copied tables), so every
// holder lets go explicitly: ReleaseTable when it drops the reference, Share when it takes another's.
// Tables are made in the application's spool environment with growth step 10; insertions store
// Assign copies of the entry.
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cstdint>
#include <cstring>

template<typename T> struct z3dCSpoolTableInfoT {
    using Table = CSpoolDynTable<T>;
    static constexpr uint32_t kGrowth = 10;

    Table* table = nullptr;
    uint32_t spare = 0; // copied with the reference, read by nothing

    // An empty table in the application's spool environment with no reference counted; null when it
    // cannot be made.
    static Table* NewTable()
    {
        CSpoolSys* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
        if (spool == nullptr)
            return nullptr;
        Table* made = nullptr;
        if (PoolCreate(made, CSdtCreation<T>(spool, CDynParms(0, kGrowth)), CSdtParms<T>()) != kErrNone)
            return nullptr;
        if (!made->IsValid()) {
            delete made;
            return nullptr;
        }
        return made;
    }
    static int32_t RefCount(const Table* t) { return t ? int32_t(t->UserData(CSpoolMem::kUser0)) : 0; }
    static void AddRef(Table* t)
    {
        if (t)
            t->SetUserData(CSpoolMem::kUser0, t->UserData(CSpoolMem::kUser0) + 1);
    }
    // Count - 1; deletes the table at 0 when asked to.
    static void DropRef(Table* t, bool deleteAtZero)
    {
        if (t == nullptr)
            return;
        const intptr_t count = t->UserData(CSpoolMem::kUser0) - 1;
        t->SetUserData(CSpoolMem::kUser0, count);
        if (count <= 0 && deleteAtZero)
            delete t;
    }

    int32_t RefCount() const { return RefCount(table); }
    uint32_t Count() const { return table ? table->Count() : 0; }

    // Refers to other's table (and copies the spare word) unless both already refer to the same one.
    void Share(const z3dCSpoolTableInfoT& other)
    {
        if (other.table == table)
            return;
        AddRef(other.table);
        ReleaseTable();
        table = other.table;
        spare = other.spare;
    }

    void ReleaseTable()
    {
        DropRef(table, true);
        table = nullptr;
    }

    // An empty table of this reference's own: a new one when there is none or it is shared (the
    // shared one is let go without being deleted), else the own one emptied. 0 or 9.
    [[nodiscard]] int32_t MakeWritable()
    {
        if (table != nullptr && RefCount() == 1) {
            if (!table->Hold())
                return kErrMemory;
            table->DeleteAll();
            table->Release(true);
            return 0;
        }
        return Replace_();
    }

    // Empties the own table: 9 without a table or when it cannot be held.
    [[nodiscard]] int32_t ClearVertices()
    {
        if (table == nullptr || !table->Hold())
            return kErrMemory;
        table->DeleteAll();
        table->Release(true);
        return 0;
    }

    // A private copy of source's entries and user-data words 1 and 3. source may be this reference's
    // own shared table: the copy is taken before the table is left to its other holders. 0 or 9.
    [[nodiscard]] int32_t CopyFrom(Table* source)
    {
        if (source == nullptr)
            return kErrMemory;
        Table* previous = nullptr;
        if (table != nullptr && RefCount() == 1 && table != source) {
            if (const int32_t code = ClearVertices(); code != 0)
                return code;
        } else {
            previous = table;
            Table* made = NewTable();
            if (made == nullptr)
                return kErrMemory;
            AddRef(made);
            table = made;
        }
        int32_t code = kErrNone;
        if (!source->Hold()) {
            code = kErrMemory;
        } else {
            if (!table->Hold()) {
                code = kErrMemory;
            } else {
                const uint32_t n = source->Count();
                if (table->Append(nullptr, n)) {
                    if (n != 0)
                        std::memcpy(static_cast<void*>(table->Entries()), source->Entries(), sizeof(T) * n);
                } else {
                    code = kErrMemory;
                }
                table->Release(true);
            }
            source->Release();
        }
        table->SetUserData(CSpoolMem::kUser1, source->UserData(CSpoolMem::kUser1));
        table->SetUserData(CSpoolMem::kUser3, source->UserData(CSpoolMem::kUser3));
        if (previous != nullptr)
            DropRef(previous, true);
        return code;
    }

    // n Assign copies of vertex (unset entries when null) at the end or before index. False when a
    // table cannot be made or held or cannot grow.
    bool AppendVertices(const T* vertex, uint32_t n) { return InsertVertices(UINT32_MAX, vertex, n); }
    [[nodiscard]] bool InsertVertices(uint32_t index, const T* vertex, uint32_t n)
    {
        if (table == nullptr) {
            table = NewTable();
            if (table == nullptr)
                return false;
            AddRef(table);
        }
        if (!table->Hold())
            return false;
        bool ok = true;
        if (vertex != nullptr) {
            T copy;
            copy.Assign(*vertex);
            ok = table->InsertAt(index, &copy, n);
        } else {
            ok = table->InsertAt(index, nullptr, n);
        }
        table->Release(true);
        return ok;
    }

private:
    [[nodiscard]] int32_t Replace_()
    {
        Table* made = NewTable();
        if (made == nullptr)
            return kErrMemory;
        DropRef(table, false);
        AddRef(made);
        table = made;
        return 0;
    }
};
