// Root of every element a scene file stores: a validity state, a name of at most 255 characters, a
// resource identifier, a reference count and the object system it is registered in (not owned).
// An element is stored as one flat record in a spool block, wrapped in a resource entry of its own
// resource type; the record starts with the 264-byte base part written here. Main thread only.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class C3dBaseSys;
class CMemBlock;
class CResourceEnv;
class CSpoolSys;
class CSubscriber;

// Process-wide renumbering switch of the resource writers: when on, an element whose identifier is
// taken in the target file is stored under a fresh random identifier, which it keeps. The scene save
// turns it off, the object-list and preset writers turn it on.
extern uint8_t NewIdentityOnDuplicate;

class C3dBase : public CBaseObject {
public:
    // The name field: 255 characters and the terminator.
    static constexpr uint32_t kNameSize = 256;
    static constexpr uint32_t kMaxNameLength = kNameSize - 1;
    // The base record part: order word, version, name.
    static constexpr uint32_t kRecordSize = 264;
    static constexpr uint32_t kOrderMark = 1;
    static constexpr uint32_t kRecordVersion = 1;
    // Priority of the subscriptions of element blocks to their resource entries.
    static constexpr int32_t kSubscriptionPriority = 0x3fffffff;

    static constexpr uint32_t kFamObject = FourCharCode("3dob");
    static constexpr uint32_t kFamLight = FourCharCode("lght");
    static constexpr uint32_t kFamCamera = FourCharCode("camr");
    static constexpr uint32_t kFamMaterial = FourCharCode("matr");
    static constexpr uint32_t kFamGradient = FourCharCode("grad");
    static constexpr uint32_t kFamSky = FourCharCode("sky0");
    static constexpr uint32_t kFamTexture = FourCharCode("txtr");

    // The link record of an element while references between elements are read and written. Every
    // element class with links has its own, answering its own type name.
    class CLink : public CBaseObject {
    public:
        CLink() = default;
        CLink(const CLink&) = default;
        CLink& operator=(const CLink&) = default;
        ~CLink() override = default;
        virtual bool IsValid() const { return true; }
        virtual const char* TypeName() const { return nullptr; }
    };

    // Valid (state 1), unregistered, reference count 0, identifier 0, empty name.
    C3dBase() = default;
    C3dBase(const C3dBase&) = delete;
    C3dBase& operator=(const C3dBase&) = delete;
    // State 0; a counter-drawn identifier becomes free again.
    ~C3dBase() override;

    virtual bool IsValid() const { return m_state == 1; }
    virtual uint32_t FamilyTag() const = 0;
    virtual uint32_t ClassTag() const = 0;
    // Subclasses answer true for their own family code.
    virtual bool IsOfFamily(uint32_t /*family*/) const { return false; }
    // Copies this element's fields into other (the base: the name); subclasses call the parent first.
    [[nodiscard]] virtual int32_t CopyTo(C3dBase& other) const;
    // The type of the element's resource entry, at most 15 characters.
    virtual const char* ResTypeName() const = 0;
    virtual void SetDefaults() { }
    virtual void DeleteLink() { }
    // Bytes of the element's whole record; subclasses add their parts to the parent's size.
    virtual uint32_t RecordSize() const { return kRecordSize; }
    // Reads the base part at offset and advances it by kRecordSize; a record written in the other
    // byte order has its version swapped in place. 6 when the block holds no data, 2 when the part
    // does not fit in it. Subclasses call the parent first and continue at the advanced offset.
    [[nodiscard]] virtual int32_t ReadRecord(CMemBlock& block, uint32_t& offset);
    // Writes the base part at offset (order word 1, version 1, the name zero-padded) and advances it;
    // 21 when the part does not fit in the block.
    [[nodiscard]] virtual int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const;
    // The element's identifier becomes identifier; the block reads the entry (ResTypeName,
    // identifier) of the resource environment system and ReadRecord takes the element from it.
    // Afterwards the block stays in that environment, subscribed to nothing (so
    // RemoveResource can find the environment through it). The environment's or the block's error.
    [[nodiscard]] virtual int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier);
    // Stores the element's record in a new entry (ResTypeName, identifier) of env through block. A
    // taken identifier answers 7 and writes nothing unless NewIdentityOnDuplicate is on; then fresh
    // random identifiers are drawn until one is free. On any failure no entry is left behind. The
    // block stays in env, subscribed to nothing.
    [[nodiscard]] virtual int32_t WriteResource(CResourceEnv* env, CSubscriber& block);
    // Removes the entry (ResTypeName, identifier) of the resource environment block belongs to; the
    // environment's error (6 for a missing entry).
    [[nodiscard]] virtual int32_t RemoveResource(CSubscriber& block, int32_t identifier);

    // Copies the text, cut to kMaxNameLength characters; null gives the empty name.
    void SetName(const char* text);
    const char* Name() const { return m_name; }

    // Registration by an object system: the reference count rises, the system is stored, and an
    // element without identifier draws one from the process-wide counter (never 0, never one that a
    // living element drew before). 0.
    [[nodiscard]] int32_t Attach(C3dBaseSys* system);
    // Clears the system and lowers the reference count. 0.
    int32_t Detach();

    int32_t ResourceId() const { return m_resourceId; }
    void SetResourceId(int32_t identifier);
    // Replaces the identifier by a fresh one from the process-wide counter, reserved while kept.
    void RenewResourceId();
    // A number from the process-wide counter that no living element holds, for entries an element
    // owns (its tracks); not reserved.
    static int32_t CountedIdentity();
    // For tests and fuzz targets that take inputs one after another in one process: the counter
    // starts again at 1, so that each input draws the identifiers it would draw in a process of its
    // own. Identifiers living elements hold are still skipped.
    static void RestartCounterForTests();
    C3dBaseSys* System() const { return m_system; }
    int32_t RefCount() const { return m_refCount; }
    // Users of a shared element (a material) count themselves; both answer the new count.
    int32_t AddReference() { return ++m_refCount; }
    int32_t DropReference() { return --m_refCount; }
    uint8_t State() const { return m_state; }

    // True when the record at the start of block was written in the other byte order (its order word
    // does not read 1). The block must hold at least 4 bytes.
    static bool IsSwappedRecord(const CMemBlock& block);

protected:
    // Subclass constructors lower the state to 0 when a member cannot be built.
    void SetState(uint8_t state) { m_state = state; }

private:
    void DropCountedId_();

    uint8_t m_state = 1;
    // The identifier was drawn from the process-wide counter and is reserved while it is kept.
    bool m_countedId = false;
    int32_t m_resourceId = 0;
    char m_name[kNameSize] = {};
    C3dBaseSys* m_system = nullptr;
    int32_t m_refCount = 0;
};

// Removes an element registered in an object system from it and deletes it there; deletes an
// unregistered one directly. Null does nothing.
void DisposeSceneObject(C3dBase* element);
