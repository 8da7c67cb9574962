// The picture texture: maps a picture of the document's picture list onto surfaces, sampled
// bilinearly or at the nearest pixel with repeat, and derives a height gradient from the picture's
// alpha. It stores only the picture's number; the picture itself is a "C3dCImage" entry of the file.
// Every picture a texture shows is counted in the picture's use count.
#pragma once

#include "application/materials/texture/BaseTexture.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dCImage;
class CImNavigator;
class CResRef;
class CResourceEnv;
class CSpoolSys;

class CPictTexture : public CBaseTexture {
public:
    static constexpr uint32_t kClassTag = FourCharCode("pctx");
    static constexpr const char* kResTypeName = "CPictTexture";
    static constexpr uint32_t kPicturePartSize = 136;
    static constexpr int32_t kPicturePartVersion = 1;

    // One picture of a list: the entry holds one use of the picture and owns its navigator (made on
    // demand, may be null).
    struct SImageListEntry {
        CImNavigator* navigator = nullptr;
        C3dCImage* picture = nullptr;
    };

    // A list of pictures, each with a navigator that holds its pixels so that sampling needs no
    // set-up. The program has one global list; the preset library makes lists of its own.
    class CImageList : public CDynTable<SImageListEntry> {
    public:
        static constexpr uint32_t kGrowth = 32;

        CImageList();
        // Drops every entry as Remove does.
        ~CImageList() override;

        // An empty list as the global list (Create, which keeps a global list that exists) or for the
        // caller (CreateFor); 9 and no list when it cannot be made.
        [[nodiscard]] static int32_t Create();
        [[nodiscard]] static int32_t CreateFor(CImageList*& out);
        static CImageList* Global();
        // The global list becomes list (which may be null); the previous one is answered, not freed.
        static CImageList* ExchangeGlobal(CImageList* list);

        // An entry with a new navigator over the picture; the use count stays. False when the table
        // cannot grow or the navigator cannot be made.
        bool AppendPicture(C3dCImage* picture);
        // AppendPicture, one use more, and every picture renumbered with its own identity; 9 on failure.
        [[nodiscard]] int32_t Add(C3dCImage* picture);
        // A new width x height picture in the application's spool memory added as Add does; 9 and out
        // null when it cannot be made, held or appended.
        [[nodiscard]] int32_t AddImage(C3dCImage*& out, uint32_t width, uint32_t height);
        // The entry goes, its navigator deleted and one use dropped; 6 when no entry shows the picture.
        [[nodiscard]] int32_t Remove(C3dCImage* picture);
        // The entry's navigator, made when it has none; null without entry or navigator.
        CImNavigator* NavigatorFor(C3dCImage* picture);
        // The first picture whose number is number, or null.
        C3dCImage* FindNumber(int32_t number) const;
        // Every picture takes its own identity as number again.
        void RenumberWithIdentities();
        // Every entry dropped as Remove does; the table empties.
        void DropAll();
        // The pictures of other are appended (their uses move along); other empties.
        [[nodiscard]] bool TakeEntries(CImageList& other);

        // Reads the picture stored under the reference's type and number into a new picture of the
        // application's spool memory, independent of the file, and appends it with one use. 9 when it
        // cannot be made or appended, the environment's error when the entry cannot be read.
        [[nodiscard]] int32_t ReadImage(CSpoolSys* system, const CResRef& reference);
        // Stores the picture as a "C3dCImage" entry under its number and name; an entry present
        // already is success without writing. The picture is back in the application's spool memory
        // afterwards, with the holds it had before.
        [[nodiscard]] int32_t WriteImage(CResourceEnv* env, C3dCImage* picture);
        // Every picture takes a non-zero random number that no "C3dCImage" entry of env has and that
        // no other picture took in the same pass; the type table's error when it cannot be read.
        [[nodiscard]] int32_t AssignFreshNumbers(CResourceEnv* env);

        // The navigator of the picture's entry is destroyed in place, releasing its hold, and later
        // built again at the same address, so that textures keep a usable pointer to it.
        void ParkNavigator(C3dCImage* picture);
        void RestoreNavigator(C3dCImage* picture);

    private:
        bool IndexOf_(const C3dCImage* picture, uint32_t& index) const;
        void DropEntry_(uint32_t index);
    };

    CPictTexture() = default;
    // Drops the picture as SetImage(nullptr) does.
    ~CPictTexture() override;

    // A valid picture texture with its defaults, or null.
    static CPictTexture* CreateDefault();
    static C3dBase* Create();
    // A new texture showing the picture, with an identity of its own and the picture's name; 9.
    [[nodiscard]] static int32_t CreateForImage(CPictTexture*& out, C3dCImage* picture);

    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return kResTypeName; }
    // Base defaults, then kind 2, flags 0, scale (0, 0, 0).
    void SetDefaults() override;
    uint32_t RecordSize() const override { return CBaseTexture::RecordSize() + kPicturePartSize; }
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The base, then the picture of the stored number from the global list, read from the file when
    // it is not there; 6 when the file has no such picture either.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The picture once per number (WriteImage), then the base.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    void Sample(STextureSample& sample, const double* normal) override;
    [[nodiscard]] int32_t Duplicate(CBaseTexture*& out) const override;
    // The base comparison and the same picture object.
    bool Equals(const CBaseTexture& other) const override;

    // Nothing for the picture already shown; otherwise the old picture loses a use (deleted at none),
    // the new one gains one and its navigator comes from the global list (null when it is not there).
    void SetImage(C3dCImage* picture);
    C3dCImage* Picture() const { return m_picture; }
    uint32_t PictureNumber() const { return m_pictureNumber; }
    CImNavigator* Navigator() const { return m_navigator; }

private:
    C3dCImage* m_picture = nullptr;
    uint32_t m_pictureNumber = 0;
    // Owned by the picture's entry in the global list.
    CImNavigator* m_navigator = nullptr;
};

// The global picture list, made when the object system starts and freed when it stops.
[[nodiscard]] int32_t CreateGlobalPictureList();
void FreeGlobalPictureList();
