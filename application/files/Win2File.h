// The reader of the second scene format: a resource file in which every object is one resource of a
// type named by the format's type-code table, numbered by a 32-bit identifier. Records mix byte
// orders field by field (matrices, family words, mesh vertices and normals are little-endian, the
// rest big-endian). A reader lives for one ReadScene; the objects it makes are registered in the
// receiving object system, which keeps whatever was read before a failure.
#pragma once

#include "framework/foundation/FileSp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class C3dBase;
class C3dBaseSys;
class C3dCamera;
class C3dCImage;
class C3dGroup;
class C3dHeightField;
class C3dLight;
class C3dMaterial;
class C3dObject;
class C3dSky;
class C3dTexture;
class CBaseTexture;
class CPictTexture;
class C3dTorus;
class C3dTriangleMesh;
class CResourceEnv;
class CSubscriber;

class CWin2File {
public:
    // Type codes of the format.
    static constexpr uint32_t kTypeCount = 32;
    static constexpr uint32_t kTypeCube = 0;
    static constexpr uint32_t kTypeHeightField = 4;
    static constexpr uint32_t kTypeTorus = 6;
    static constexpr uint32_t kTypeTriMesh = 7;
    static constexpr uint32_t kTypeSquare = 11;
    static constexpr uint32_t kTypeMaterial = 12;
    static constexpr uint32_t kTypeTexture = 13;
    static constexpr uint32_t kTypePictTexture = 14;
    static constexpr uint32_t kTypePicture = 15;
    static constexpr uint32_t kTypeSky = 16;
    static constexpr uint32_t kTypeSunLight = 17;
    static constexpr uint32_t kTypeCamera = 23;
    static constexpr uint32_t kTypeGroup = 24;
    static constexpr uint32_t kTypeObjectPreset = 29;
    // Byte layout of the records the reader takes.
    static constexpr uint32_t kNameField = 136;
    static constexpr uint32_t kObjectRecord = 748;
    static constexpr uint32_t kMaxGroupMembers = 500;
    static constexpr uint32_t kMeshHeader = 848;
    static constexpr uint32_t kMeshFace = 76;
    static constexpr uint32_t kSkyRecord = 376;
    static constexpr uint32_t kCameraRecord = 884;
    static constexpr uint32_t kHeightFieldHeader = 848;
    static constexpr int32_t kMaxGridSize = 2048;
    static constexpr uint32_t kLightRecord = 784;
    static constexpr uint32_t kSunLightRecord = 832;
    static constexpr uint32_t kShapedLightRecord = 792;
    static constexpr uint32_t kMaterialRecord = 568;
    static constexpr uint32_t kTextureRecord = 1216;

    // env is the file being read and system receives the objects; neither is owned. mergeFlag and
    // extra are kept for the caller.
    CWin2File(CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* system, int32_t extra);
    CWin2File(const CWin2File&) = delete;
    CWin2File& operator=(const CWin2File&) = delete;
    virtual ~CWin2File();

    // Every object type (groups last), the sky, then the group links: 0 or the first failure.
    [[nodiscard]] int32_t ReadScene();
    // One object from its loaded record. With out the object is handed back; without it the read
    // succeeds only while a current document is ready (9 otherwise). Codes without an object class
    // answer 0 and make nothing.
    [[nodiscard]] virtual int32_t ReadObject(CSubscriber& record, uint32_t code, int32_t id, C3dObject** out);
    // The common object record: 2 when it is shorter than 748 bytes.
    [[nodiscard]] virtual int32_t ReadObjectCommon(C3dObject* object, CSubscriber& record);
    // A new element of the class a type code's record is read into (the scene factory of family and
    // classTag); null when none can be made.
    [[nodiscard]] virtual C3dBase* NewObjectFor(uint32_t code, uint32_t family, uint32_t classTag);
    // The name an unnamed picture and picture texture take; empty in the base.
    virtual const char* DefaultPictureName() const { return ""; }

    // The resource type name of a type code; null past the table.
    static const char* TypeName(uint32_t code);
    // The type code of an object's class and kind codes; -1 when the format has none.
    static int32_t TypeCodeFor(uint32_t classCode, uint32_t kindCode);

    // The material resource of the identifier into material: 0 and the material untouched when the
    // file has no such resource, 2 for a record shorter than its fields.
    [[nodiscard]] int32_t ReadMaterial(int32_t id, C3dMaterial* material);
    // Every material of the file, last to first, written into target under a free identifier with
    // its preview image and description; a material that cannot be read is skipped. The first
    // write error.
    [[nodiscard]] int32_t ReadMaterialPreset(CResourceEnv& target);
    // Every sky of the file, last to first, written into target with the sun light of the same
    // identifier (a sky without one gets a sun with its defaults) under the sky's written identifier,
    // and its preview image and description. 9 when the sky or sun cannot be made; 0 when the file
    // has no skies or no sun lights.
    [[nodiscard]] int32_t ReadSkyPreset(CResourceEnv& target);
    // Every object preset of the file, last to first: its root group with the members the file
    // names, linked; the group's first child set on the ground plane (at half the group's height)
    // and written into target with its hierarchy as a new object list, with its preview image and
    // description under the list's number. The receiving object system is emptied after each
    // preset; a preset whose group finds no member is skipped. 16 without a receiving system, 0
    // when the file has no object presets, else the first failure.
    [[nodiscard]] int32_t ReadObjectPreset(CResourceEnv& target);
    // The preview image of imageType and the description of the old identifier, copied into
    // target under the new one; failures are silent.
    void CopyPresetExtras(CResourceEnv& target, int32_t oldId, int32_t newId, const char* imageType);
    // A new texture of kind ('qvtx' or 'pctx', 6 otherwise) from its resource; out is the caller's.
    [[nodiscard]] int32_t ReadTexture(uint32_t kind, int32_t id, CBaseTexture*& out);

    CResourceEnv* Env() const { return m_env; }
    int32_t MergeFlag() const { return m_mergeFlag; }
    C3dBaseSys* System() const { return m_system; }
    int32_t Extra() const { return m_extra; }

private:
    struct SMemberRef {
        uint32_t classCode = 0;
        uint32_t kindCode = 0;
        int32_t id = 0;
    };
    // A group read but not yet linked to its members.
    struct SPendingGroup {
        C3dGroup* group = nullptr;
        std::vector<SMemberRef> members;
    };

    [[nodiscard]] int32_t ReadAllOfType(uint32_t code);
    [[nodiscard]] int32_t CreateObject(C3dObject* object, CSubscriber& record);
    [[nodiscard]] int32_t ReadKind(C3dObject* object, uint32_t code, const uint8_t* bytes, size_t size);
    // The grid of n x n samples (2 to 2048) filling the record exactly, the clip limits and the kind;
    // the terrain is centred and scaled to its grid.
    [[nodiscard]] int32_t ReadHeightField(C3dHeightField* terrain, const uint8_t* bytes, size_t size);
    [[nodiscard]] int32_t ReadTorus(C3dTorus* torus, const uint8_t* bytes, size_t size);
    [[nodiscard]] int32_t ReadTriangleMesh(C3dTriangleMesh* mesh, const uint8_t* bytes, size_t size);
    [[nodiscard]] int32_t ReadGroup(C3dGroup* group, const uint8_t* bytes, size_t size);
    // Orientation from the record's forward and up vectors, the standard views by name, the field
    // of view and the view values.
    [[nodiscard]] int32_t ReadCamera(C3dCamera* camera, const uint8_t* bytes, size_t size);
    // The light's defaults, then its colour, intensity and radius, then the part of its kind.
    [[nodiscard]] int32_t ReadLight(C3dLight* light, uint32_t code, const uint8_t* bytes, size_t size);
    [[nodiscard]] int32_t ReadMaterialRecord(C3dMaterial* material, CSubscriber& record);
    [[nodiscard]] int32_t ReadProceduralTexture(C3dTexture* texture, CSubscriber& record);
    // The texture's name, and the picture of the same identifier, read into the global picture list
    // once per identifier: a later texture of that identifier shows the picture read first.
    [[nodiscard]] int32_t ReadPictureTexture(CPictTexture* texture, CSubscriber& record, int32_t id);
    [[nodiscard]] int32_t ReadSky(int32_t id);
    // The sky record into sky, or into a new sky registered in the object system when sky is null.
    [[nodiscard]] int32_t ReadSkyRecord(CSubscriber& record, C3dSky* sky);
    [[nodiscard]] int32_t ResolveGroups();
    // The objects the group's member references name, read from the file and registered; member
    // groups bring their own members. A member group already read (groups naming each other) is
    // not read again.
    [[nodiscard]] int32_t ReadGroupMembers(C3dGroup* root);
    // Links one pending group when every member group it finds is linked: 0 and resolved true, or
    // resolved false to wait for a further pass.
    [[nodiscard]] int32_t ResolveGroup(SPendingGroup& pending, bool& resolved);
    bool IsPending(const C3dObject* object) const;

    CResourceEnv* m_env;
    int32_t m_mergeFlag;
    C3dBaseSys* m_system;
    int32_t m_extra;
    struct SReadPicture {
        int32_t id = 0;
        C3dCImage* picture = nullptr;
    };
    // The picture textures whose pictures this read added to the global picture list.
    std::vector<SReadPicture> m_readPictures;
    std::vector<SPendingGroup> m_pending;
};

// The element's name from a record's name prologue: the text up to its terminator within the
// first 136 bytes (cut there without one), the empty name for a shorter record.
void ReadRecordName(const uint8_t* bytes, size_t size, char* name, size_t nameSize);

// isQvc becomes 1 when the name's last extension is ".qvc" in any letter case, else 0; answers 0.
[[nodiscard]] int32_t IsQvcFile(const CFileSp& spec, uint8_t& isQvc);
