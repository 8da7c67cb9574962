// The small stage on which a lab shows what it edits: a ground plane, one object (a preview shape, a
// duplicate of the lab's object or the document's scene), a sun, a sky and two cameras, shown in
// m_pImage either ray-traced a little at a time (m_preview) or as a wireframe (m_pDraw). A lab
// constructs it, calls Setup from its element set-up, sets the preview's settings, notify function
// and group, shows m_pImage and calls the services below from its handlers. The ground, the sun, the
// own sky, the shapes, the duplicate and both cameras are owned; m_pShown and m_pSky only point at
// one of them (or at the document's). Interface thread only.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class C3dBase;
class C3dCamera;
class C3dDocument;
class C3dDraw;
class C3dMaterial;
class C3dObject;
class C3dPlane;
class C3dSky;
class C3dSunLight;
class C3dTexture;
class CCanvas;
class CElement;
class CImage;
class CResourceEnv;
class CiRect;

// How CPreviewObject::Setup builds the preview: ownScene gives it a scene of its own with the sphere
// shown, groundVisible shows its ground.
struct SPreviewSetup {
    bool ownScene = false;
    bool groundVisible = false;
};

class CPreviewObject : public CBaseObject {
public:
    // What UseObjectCopy answers when the duplicate is shown already.
    static constexpr int32_t kAlreadyShown = 26;
    // The menu's commands.
    static constexpr uint32_t kSphere = FourCharCode("psph");
    static constexpr uint32_t kCylinder = FourCharCode("pcyl");
    static constexpr uint32_t kCube = FourCharCode("pbox");
    static constexpr uint32_t kCone = FourCharCode("pcon");
    static constexpr uint32_t kTerrain = FourCharCode("pter");
    static constexpr uint32_t kTorus = FourCharCode("ptor");
    static constexpr uint32_t kPyramid = FourCharCode("ppyr");
    static constexpr uint32_t kDisc = FourCharCode("pcir");
    static constexpr uint32_t kSquare = FourCharCode("psqr");
    static constexpr uint32_t kGroundOnly = FourCharCode("pgro");
    static constexpr uint32_t kLabObject = FourCharCode("pact");
    static constexpr uint32_t kCurrentObject = FourCharCode("pcur");
    static constexpr uint32_t kLight = FourCharCode("plit");
    static constexpr uint32_t kNormalView = FourCharCode("pnrm");
    static constexpr uint32_t kCloseUp = FourCharCode("pupc");
    static constexpr uint32_t kNeutralSky = FourCharCode("prns");
    static constexpr uint32_t kNeutralGround = FourCharCode("prng");
    static constexpr uint32_t kRayTraced = FourCharCode("rdpw");
    static constexpr uint32_t kWireframe = FourCharCode("wfpw");

    static constexpr double kQuarterTurn = -1.570796326795;
    static constexpr double kDefaultHeading = -0.7853981633973;
    static constexpr double kFieldOfView = 1.0471973419189453;
    static constexpr const char* kSunName = "sunlight";
    // What a duplicated light keeps of the lab object's second flag word.
    static constexpr uint32_t kLightFlagsKept = 0x80203F00;

    CPreviewObject();
    ~CPreviewObject() override;
    CPreviewObject(const CPreviewObject&) = delete;
    CPreviewObject& operator=(const CPreviewObject&) = delete;

    bool IsValid() const { return m_fValid != 0; }

    // Ground, sphere, sun, cameras, image, drawing context, the sky option and (with ownScene) the
    // sphere shown. 0 or the first error.
    [[nodiscard]] int32_t Setup(const C2iVector& size, const SPreviewSetup& setup);
    // A shape or an option command. 0, a builder's error, UseObjectCopy's, or 9.
    [[nodiscard]] int32_t SetupForObject(uint32_t code, C3dObject* object = nullptr);
    // The preview menu of that number at the desktop point, its choice applied. 0 or the menu's error.
    [[nodiscard]] int32_t RunPreviewMenu(
        CResourceEnv* env, int32_t number, intptr_t window, const C2iVector& at);
    // A pending ray-traced preview rendered into dest of target (budget 0: interruptible passes).
    // 0, 24 interrupted or budget used up, 9.
    [[nodiscard]] int32_t DrawPreview(CCanvas* target, const CiRect& dest, uint32_t budget);
    [[nodiscard]] int32_t DrawWireframe(CCanvas* target, const CiRect& dest);
    // A lab's drawing of its pending preview, whose image fills size: one pass (budget as
    // DrawPreview), the element showing it invalidated. 0 when nothing was pending, else the pass's
    // answer.
    [[nodiscard]] int32_t PaintPass(CElement* shown, const C2iVector& size, uint32_t budget);
    // Passes until the preview is complete; 0 or the first error of a pass (an interruption is none).
    [[nodiscard]] int32_t PaintToEnd(CElement* shown, const C2iVector& size);
    // Turns, dollies or pans the camera while the button is down. 0 or a wireframe error.
    [[nodiscard]] int32_t DragCamera(const C2iVector& start, CCanvas* target, const CiRect& dest);
    // 16 without an image, 0 unchanged or resized, 9.
    [[nodiscard]] int32_t Resize(const C2iVector& size);
    [[nodiscard]] int32_t SetTime(double time, bool& changed, bool updateSky);
    // The ray-traced quality of the labs' options menus: "nrmq" anti-aliased from block size 1, any
    // other code ("prvq") without, from block size 4.
    void SetQuality(uint32_t code);
    // A quality ("prvq", "nrmq") or scene ("rntr" the own scene, "rscn" the document's at time)
    // choice of a lab's options menu carried out, quality and scene (1: the document's) kept; true
    // when one of them changed. Other commands: false. The document's sky is never taken: it would
    // keep the preview's sun after the preview is gone.
    bool TakeOptionChoice(uint32_t command, uint32_t& quality, int32_t& scene, double time);

    // Scene choice.
    [[nodiscard]] int32_t BuildScene(bool withSky);
    [[nodiscard]] int32_t UseDocumentScene(bool withSky);
    bool SetObject(C3dObject* object, bool withMembers);
    // The ground alone is shown.
    bool ClearObject() { return SetObject(nullptr, false); }
    bool ShowLight(C3dObject* light);
    // 0, 26 when the duplicate is already shown, 1 when it cannot be made, 9.
    [[nodiscard]] int32_t UseObjectCopy(C3dObject* object, bool reframe);
    [[nodiscard]] int32_t UseLabObject(uint32_t command);
    // 1 with nothing shown.
    [[nodiscard]] int32_t PlaceForSkyPreview();
    void FrameObject(bool sceneCamera);
    void SetupObjectCamera(bool fromBounds);
    void SetGroundHidden(bool hidden);
    bool IsGroundHidden() const;
    [[nodiscard]] int32_t TakeCamera(const C3dCamera& camera);
    // Another preview's view taken: its object and scene cameras, whether the scene camera is
    // placed, its lab-object choice and its shape, the preview set up for that shape (the selected
    // object's for the lab-object and current-object shapes). 0 or the copy's or set-up's error.
    [[nodiscard]] int32_t TakeViewOf(const CPreviewObject& other);
    [[nodiscard]] int32_t ResetCamera(CCanvas* target, const CiRect& dest);
    void ApplyZoom();
    [[nodiscard]] int32_t UpdateView(const C2iVector& size);
    void UpdateSky();
    // The material to the shown object and every member of a group (linked children skipped).
    void ForEachObject(C3dMaterial* material);
    void FreeObjects();

    // Helpers of the scene, public for the labs that build on them.
    [[nodiscard]] int32_t MakeGround(bool visible);
    void SetupSunLight();
    void FrameCamera(C3dCamera& camera, bool fromBounds);
    // The object camera looking down on the shown object by pitch radians, turned by heading, from
    // far enough back that the whole object fits the view with a margin.
    void FrameFromAbove(double pitch, double heading);
    void PlaceSceneCamera();
    [[nodiscard]] int32_t MakeSky();
    void ResetSky(bool keepDefaults);
    C2iVector ImageSize() const;

    uint8_t m_fValid = 0;
    CImage* m_pImage = nullptr;
    C3dRaytracePreview m_preview;
    C3dRaytraceParm m_parm {1, 1, 6, C3dRaytraceParm::kBspTree};
    uint8_t m_fRayTraced = 1;
    uint8_t m_fInteractiveDraw = 1;
    C3dObjectSpoolTable m_objects;
    C3dLightSpoolTable m_lights;
    C3dPlane* m_pGround = nullptr;
    C3dObject* m_pShown = nullptr;
    C3dSunLight* m_pSun = nullptr;
    C3dCamera* m_pCamera = nullptr;
    C3dCamera* m_pObjectCamera = nullptr;
    C3dCamera* m_pSceneCamera = nullptr;
    C3dSky* m_pSky = nullptr;
    C3dSky* m_pOwnSky = nullptr;
    C3dTexture* m_pSkyTexture0 = nullptr;
    C3dTexture* m_pSkyTexture1 = nullptr;
    C3dMaterial* m_pGroundMaterial = nullptr;
    C3dObject* m_pSphere = nullptr;
    C3dObject* m_pCylinder = nullptr;
    C3dObject* m_pCube = nullptr;
    C3dObject* m_pCone = nullptr;
    C3dObject* m_pTerrain = nullptr;
    C3dObject* m_pTorus = nullptr;
    C3dObject* m_pPyramid = nullptr;
    C3dObject* m_pDisc = nullptr;
    C3dObject* m_pSquare = nullptr;
    C3dObject* m_pObjectCopy = nullptr;
    C3dDraw* m_pDraw = nullptr;
    uint8_t m_fSceneCameraSet = 0;
    uint8_t m_fCloseUp = 0;
    uint8_t m_fNeutralSky = 1;
    uint8_t m_fNeutralGround = 1;
    uint32_t m_nShape = kSphere;
    C3dVector m_dragOffset;
    double m_eDragHeading = 0;
    double m_eDragPitch = 0;
    double m_eDragPanX = 0;
    double m_eDragPanY = 0;
    uint8_t m_fLabObjectAvailable = 1;

private:
    // The slot of a shape command, null for another code.
    C3dObject** ShapeSlot_(uint32_t code);
    // Makes the shape of code into its slot and shows it; 13 when it does not validate, 9.
    [[nodiscard]] int32_t MakeShape_(uint32_t code);
    // Entry 1 of the object table (the ground first when the table is empty).
    bool SetSecondObject_(C3dObject* object);
    // Entry 1 of the light table removed when there is one.
    void DropShownLight_();
    // The light table as the sun and, when given, a second light.
    bool SetLights_(C3dObject* second);
    void ResetCameraAngles_(C3dCamera& camera);
    void ApplyDragOffsets_();
    void RestartPreview_();
    C3dDocument* Document_() const;
    void DeleteOwned_(C3dObject*& object);
};
