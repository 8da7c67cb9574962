// CSpGradient: a colour ramp of 513 wide pixels (CImVector64, entry 0 the start, entry 512 the end,
// 8-bit values in each channel's high byte, alpha as opacity) kept in a spool table, with an inclusive
// range of entries [Lo_(), Hi_()] that the editing operations change (0..512 when new). Every
// operation holds the table itself and answers false, changing nothing, when it cannot be held.
#pragma once

#include "framework/imaging/ImVector.h"
#include "framework/imaging/ImVector64.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolTableT.h"

#include <cstdint>
#include <memory>

class CGradCreation;
class CGradParms;
class CImage;
class CMemBlock;
template<typename T> class CStScannerT;

class CSpGradient : public CSpoolTableT<CImVector64> {
public:
    static constexpr uint32_t kLastEntry = 512;
    static constexpr uint32_t kEntries = kLastEntry + 1;
    static constexpr uint32_t kTableBytes = kEntries * 8;

    // The operations a gradient editor applies to the active range (WidgetOp).
    enum EWidgetOp : int32_t {
        kHueRotate = 0,
        kBrighten = 1,
        kSaturate = 2,
        kBlur = 3,
        kContrast = 4,
        kSqueeze = 5,
        kRotate = 6,
        kRepeat = 7,
        kFlip = 8,
        kBlurWrap = 9,
    };
    // Channel masks of CopyChannels and CopyScaled.
    enum EChannel : uint32_t { kChannelA = 1, kChannelR = 2, kChannelG = 4, kChannelB = 8, kChannelAll = 15 };

    // A table of 513 entries in the creation's system, tied to no resource.
    explicit CSpGradient(const CGradCreation& creation);
    // Subscribed with the parameters (a gradient kept in a resource environment is subscribed by
    // the environment's owner, e.g. CResourceEnv::AddResource or LoadResource).
    CSpGradient(const CGradCreation& creation, const CGradParms& parms);
    // Copies end the program (the spool memory cannot be copied).
    CSpGradient(const CSpGradient&) = default;
    CSpGradient& operator=(const CSpGradient&) = default;
    ~CSpGradient() override = default;

    uint32_t Lo_() const { return m_lo; }
    uint32_t Hi_() const { return m_hi; }
    // Stores both as given, unchecked. The operations act on no entry past 512 and on nothing when
    // low lies above high.
    void SetRange(uint32_t lo, uint32_t hi)
    {
        m_lo = lo;
        m_hi = hi;
    }

    // Every entry has R = G = B and alpha exactly 65535.
    bool IsGrayscale();
    // Some entry's alpha has a high byte other than 255.
    bool HasTransparency();

    // 256 pixels: out[k] is entry 2k narrowed to 8 bits per channel (entry 512 is not used).
    bool CvtTo256x32(CImVector* out);
    // 4,096 pixels, 8 per interval between neighbouring entries, with the error of narrowing each
    // channel carried on to the next sample. The second argument is not used.
    bool CvtTo4096x32(CImVector* out, uint32_t unused = 0);
    // 65,536 pixels, 128 per interval; bits 32 keeps 8 significant bits per colour channel, 16 keeps
    // 5, any other value 4. Alpha always keeps 8.
    bool CvtTo65536x32(CImVector* out, uint32_t bits);

    // Render into the image's active area; true only when both the gradient and the image were
    // held. Horizontal and vertical strips, the transparency as grey (opaque shows black), and the
    // colours over a black and white checkerboard of check x check pixels (a check of 0 acts as 1).
    bool ComputeImage(CImage* image);
    bool ComputeImageV(CImage* image);
    bool ComputeImageAlpha(CImage* image);
    bool ComputeImageWithAlpha(CImage* image, uint32_t check);

    // Reverses the byte order of every 32-bit word of the table: 0, or 9 when it cannot be held.
    [[nodiscard]] int32_t Flip();

    // Editing (SpGradientOps.cpp). A stop at position p (snapped to the range's ends when within 5
    // of them) makes two straight ramps, from the range's low entry to p and from p to its high one.
    bool ApplyColor(const CImVector& color, uint32_t position, bool colorOnly);
    bool ApplyAlpha(uint32_t alpha, uint32_t position);
    // Opaque black to grey 65024 (127 per entry); LinearizeAlpha sets only alpha the same way.
    bool Linearize();
    bool LinearizeAlpha();
    // A fade-in of alpha over the first 32 entries.
    bool Clip();
    bool CvtToCMYK();
    // The tint ramp: entry 0 clear, then opaque from black to the colour at 257 and on to white.
    bool Colorize(const CImVector& color);
    // The masked channels of the overlap of both active ranges, entry by entry.
    bool CopyChannels(CSpGradient& source, uint32_t mask);
    // The source's active range resampled onto this one's; fadeEnds blends in the first and last
    // tenth of it.
    bool CopyScaled(CSpGradient& source, bool fadeEnds, uint32_t mask);
    bool WidgetOp(EWidgetOp op, float amount);

    // The storage procedure every gradient's parameters name: the packed "SpGradient" format in a
    // resource environment, the raw 4,104-byte table in any other spool system.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    bool SpRead();
    bool SpWrite();
    bool SpRestore();
    // The packed form of the table, or null when no memory or no hold.
    std::unique_ptr<CMemBlock> Compress();
    // Fills the table from a packed block; a missing or empty block makes the default ramp
    // (Linearize). False, the table unchanged, when the block is damaged.
    bool Expand(const CMemBlock* block);

private:
    // The entries of a table held by scanner, or null when the hold failed or the table does not
    // have its 513 entries of 8 bytes.
    CImVector64* Entries_(const CStScannerT<CImVector64>& scanner) const;
    // Holds the table for reading and answers read(entries); false when it cannot be held whole.
    template<typename Read> bool Read_(Read read);
    // Holds the table for writing, runs edit(entries) and answers true; false when it cannot be held
    // whole.
    template<typename Edit> bool Edit_(Edit edit);
    // Edit_ on the active range: edit(entries, lo, hi), not run when the range is empty.
    template<typename Edit> bool EditRange_(Edit edit);
    // Read_ with a navigator over image's active area, held for writing: draw(entries, nav), not run
    // when the area is empty; false when image is null or cannot be held.
    template<typename Draw> bool Render_(CImage* image, Draw draw);
    // The active range inside the table: false when it is empty (low above high).
    bool Range_(uint32_t& lo, uint32_t& hi) const;
    // The typed entry operations of WidgetOp, on entries lo..hi of a held table.
    static void HueRotate_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Brighten_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Saturate_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Blur_(CImVector64* e, uint32_t lo, uint32_t hi, float amount, bool wrap);
    static void Contrast_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Squeeze_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Rotate_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Repeat_(CImVector64* e, uint32_t lo, uint32_t hi, float amount);
    static void Reverse_(CImVector64* e, uint32_t lo, uint32_t hi);

    uint32_t m_lo = 0;
    uint32_t m_hi = kLastEntry;
};
