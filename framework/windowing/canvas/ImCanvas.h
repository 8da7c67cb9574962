// A canvas that shows a framework image at a logical origin and fills the rest with its background
// colour. The image is the canvas's own (deleted with it when auto-destroy is set) or a shared
// resource of its environment, given back through that environment's table.
#pragma once

#include "framework/windowing/canvas/Canvas.h"

#include <cstdint>

class CImage;

class CImCanvas : public CCanvas {
public:
    // Bytes of an 'imca' resource.
    static constexpr uint32_t kImcaResSize = 72;
    // Option bits of 'imca'.
    enum : uint32_t {
        kImcaSetImage = 0x01,
        kImcaByName = 0x02,
        kImcaShared = 0x04,
        kImcaResource = 0x08,
        kImcaAutoDestroy = 0x10,
        kImcaOwnReference = 0x20,
    };

    CImCanvas(const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background,
        int32_t priority);
    ~CImCanvas() override;

    // The canvas's validity and, with an image, the image's.
    bool IsValid() const;

    CImage* Image() const { return m_image; }
    C2iVector ImLogicalOrigin() const { return m_origin; }
    uint8_t ImAutoDestroy() const { return m_autoDestroy; }
    [[nodiscard]] int32_t SetImAutoDestroy(uint8_t autoDestroy)
    {
        m_autoDestroy = autoDestroy;
        return 0;
    }
    uint8_t ImIsSharedRes() const { return m_shared; }

    // Shows the image; the old one is given back or deleted when destroyOld is set, forgotten anyway.
    // 0 at once for the image shown already. With repaintNow 1 when the repaint failed.
    [[nodiscard]] virtual int32_t SetImage(
        CImage* image, uint8_t shared, uint8_t destroyOld, uint8_t repaintNow);
    // The "ImageIV32ARGB" resource of the number, or of the name when one is given: shared, linked to
    // the resource (resource flag) or a plain image of the environment. Its error changes nothing.
    [[nodiscard]] virtual int32_t SetImage(CResourceEnv& env, int32_t number, const char* name,
        uint8_t shared, uint8_t resource, uint8_t destroyOld, uint8_t repaintNow);
    // Moves the image; 1 when a repaint made failed.
    [[nodiscard]] virtual int32_t SetImLogicalOrigin(const C2iVector& origin, uint8_t repaintNow);
    // Draws the canvas's content into the target's active area; 0 or the target's error.
    [[nodiscard]] virtual int32_t RasterizeOnto(CImage* target);

    bool Repaint(const CiRect* rect) override;

    // The 'canv' part, then the 'imca' part of the same number or name (a missing one is no error).
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CImCanvas*& canvas, CResourceEnv& env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CImCanvas*& canvas, CResourceEnv& env, const char* name);
    static bool ImcaStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    // Gives the image back (shared) or deletes it when destroy is set; forgets it in any case.
    void ResetImage(uint8_t destroy);

private:
    [[nodiscard]] static int32_t CreateFromRes_(
        CImCanvas*& canvas, CResourceEnv& env, int32_t number, const char* name);
    // The image's logical total area shifted by the origin.
    CiRect ImageArea_(const C2iVector& origin) const;

    CImage* m_image = nullptr;
    C2iVector m_origin;
    uint8_t m_autoDestroy = 1;
    uint8_t m_shared = 0;
};
