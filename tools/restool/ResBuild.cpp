/*
 * Turns a manifest's resources into a resource file and puts it in place only once it is complete.
 * Each resource is copied into a framework object of its kind, which is then added to the new
 * file's environment. The build runs in a fixed order: write to a scratch folder, reopen and
 * check, flush to disk, rename over the target. The first failure ends it with a message, and the
 * scratch folder is removed either way.
 */
#include "tools/restool/ResBuild.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/GradResRef.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SpGradient.h"
#include "framework/imaging/text/FoParms.h"
#include "framework/imaging/text/FoResRef.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/MenuRecord.h"
#include "tools/restool/ResultText.h"
#include "tools/restool/TypedRecord.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Also the path for typed records, whose bytes Write has already converted to their stored form.
int32_t StoreBytes(CResourceEnv& env, CSpoolEnv& spool, const SManifestResource& resource, const CResRef& ref)
{
    CSubscriber block(CSuCreation(&spool, uint32_t(resource.bytes.size())), CSuParms());
    if (!block.IsValid())
        return kErrMemory;
    // With no bytes there is nothing to hold or copy, and the empty block is added as it is. The
    // scope ends the hold before AddResource gets the block.
    if (!resource.bytes.empty()) {
        CHolder hold(&block, {.changed = true}, QuietErrorP);
        if (!hold.IsHeld())
            return block.SmResult() ? block.SmResult() : kErrMemory;
        std::memcpy(block.Get(), resource.bytes.data(), resource.bytes.size());
    }
    const CSuParms parms(
        false, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    return CResourceEnv::AddResource(&env, &block, parms, false);
}

int32_t StoreImage(CResourceEnv& env, CSpoolEnv& spool, const SManifestResource& resource, const CResRef& ref)
{
    const SPixels& pixels = resource.image;
    CImage image {CImCreation(&spool, pixels.width, pixels.height), CImParms()};
    if (!image.IsValid())
        return image.SmResult() ? image.SmResult() : kErrMemory;
    {
        // The navigator lives in its own scope so that its access to the pixels ends before the
        // image is added.
        CImNavigator nav(&image, {.changed = true}, QuietErrorP);
        if (!nav.IsValid())
            return image.SmResult() ? image.SmResult() : kErrMemory;
        // Source rows are packed, so pixel (5, 2) of an image 300 wide is word 2 * 300 + 5 = 605;
        // the destination is addressed through Row, which leaves its row layout to the image.
        for (uint32_t y = 0; y < pixels.height; ++y)
            for (uint32_t x = 0; x < pixels.width; ++x)
                nav.Row(y)[x] = CImVector(pixels.argb[size_t(y) * pixels.width + x]);
    }
    CImResRef imageRef(ref.Identity(), false);
    // The result can be dropped: Store has already set this name on ref and turned back one that
    // was refused.
    static_cast<void>(imageRef.SetName(ref.Name()));
    return CResourceEnv::AddResource(&env, &image, CImParms(false, imageRef), false);
}

int32_t StoreGradient(
    CResourceEnv& env, CSpoolEnv& spool, const SManifestResource& resource, const CResRef& ref)
{
    CSpGradient gradient {CGradCreation(&spool), CGradParms()};
    if (!gradient.IsValid())
        return gradient.SmResult() ? gradient.SmResult() : kErrMemory;
    {
        CHolder hold(&gradient, {.changed = true}, QuietErrorP);
        // The size check keeps the loop below inside the block. If the block is too small but has
        // recorded no error, the caller still gets kErrMemory.
        if (!hold.IsHeld() || gradient.Size() < resource.gradient.size() * sizeof(CImVector64))
            return gradient.SmResult() ? gradient.SmResult() : kErrMemory;
        auto* entries = reinterpret_cast<CImVector64*>(gradient.Get());
        for (size_t i = 0; i < resource.gradient.size(); ++i) {
            const auto& [a, r, g, b] = resource.gradient[i];
            entries[i] = CImVector64(a, r, g, b);
        }
    }
    CGradResRef gradientRef(ref.Identity(), false);
    static_cast<void>(gradientRef.SetName(ref.Name()));
    return CResourceEnv::AddResource(&env, &gradient, CGradParms(false, gradientRef), false);
}

// Fills an outline font in the order its storage needs: count, define, hold, write the tables,
// release, add. No return lies between the hold and the release, which are paired by hand here; a
// new early exit there would have to release the font first.
int32_t StoreFont(CResourceEnv& env, CSpoolEnv& spool, const SManifestResource& resource, const CResRef& ref)
{
    const SOutlineFontData& data = resource.font;
    COutlineFont font {CSuCreation(&spool), CFoParms()};
    uint32_t points = 0;
    // Define takes the total number of points over all glyphs, so they are counted before anything
    // is copied.
    for (const SOutlineGlyph& g : data.glyphs)
        points += uint32_t(g.points.size());
    const CRect box(data.box[0], data.box[1], data.box[2], data.box[3]);
    if (!font.IsValid() || !font.Define(points, uint32_t(data.glyphs.size()), box, false, true))
        return font.SmResult() ? font.SmResult() : kErrMemory;
    if (!font.Hold())
        return font.SmResult() ? font.SmResult() : kErrMemory;
    // Zeroed first, so that parts of the block that no setter below writes have defined contents
    // in the file.
    std::memset(font.Get(), 0, font.Size());
    // The counter is wider than the uint8_t argument; an 8-bit one would wrap from 255 to 0 and
    // never end the loop.
    for (uint32_t code = 0; code < 256; ++code)
        font.SetCMap(uint8_t(code), data.cmap[code]);
    // Index of the next free point, shared by all glyphs. Glyphs of 4, 0 and 7 points start at 0,
    // 4 and 4, and at ends at 11, the total given to Define. SetGlyph has to come before the inner
    // loop, while at is still the glyph's first point.
    uint32_t at = 0;
    for (size_t g = 0; g < data.glyphs.size(); ++g) {
        font.SetGlyph(uint32_t(g), at, data.glyphs[g].advance);
        for (const SOutlinePoint& p : data.glyphs[g].points)
            font.SetPoint(at++, p.x, p.y, p.flag);
    }
    for (const auto& [unit, glyph] : data.unicode)
        font.SetUnicodeMap(unit, glyph);
    font.Release(true);
    CFoResRef fontRef(ref.Identity(), false);
    static_cast<void>(fontRef.SetName(ref.Name()));
    return CResourceEnv::AddResource(&env, &font, CFoParms(false, fontRef), false);
}

// Builds the reference once and picks the storing function by kind. A name the reference does not
// accept ends in kErrParam before any object is made.
int32_t Store(CResourceEnv& env, CSpoolEnv& spool, const SManifestResource& resource)
{
    CResRef ref(resource.type.c_str(), resource.identity);
    if (ref.SetName(resource.name.c_str()) != kErrNone)
        return kErrParam;
    switch (resource.kind) {
    case SManifestResource::kImage:
        return StoreImage(env, spool, resource, ref);
    case SManifestResource::kGradient:
        return StoreGradient(env, spool, resource, ref);
    case SManifestResource::kFont:
        return StoreFont(env, spool, resource, ref);
    case SManifestResource::kMenu:
        return menures::StoreMenu(env, spool, resource.header, resource.bytes, ref);
    // Leaves the switch for StoreBytes below, as would a kind added to the enum without a case
    // here.
    case SManifestResource::kBytes:
        break;
    }
    return StoreBytes(env, spool, resource, ref);
}

// Writes the resources into the new file at path; false with the message in error.
bool Write(const CManifest& manifest, const std::string& path, CSpoolEnv& spool, std::string& error)
{
    // Typed records go through their storage procedures first: one the reader refuses stops the
    // build before anything is written.
    std::vector<SManifestResource> stored = manifest.Resources();
    // Works on the copy, so the manifest keeps its records in the machine's order. Resources with
    // an empty typed name pass through unchanged.
    for (SManifestResource& resource : stored) {
        const CTypedRecord* typed = resource.typed.empty() ? nullptr : CTypedRecord::Find(resource.typed);
        std::string why;
        if (typed && !typed->ToStored(resource.bytes, why)) {
            error = resource.where + ": cannot store " + resource.type + " "
                + std::to_string(resource.identity) + " (" + why + ")";
            return false;
        }
    }
    // The environment is local, so the file is closed when this function returns, before Verify
    // opens it again.
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermReadWrite);
    if (!env.IsValid()) {
        error = path + ": cannot create the resource file (" + DescribeResult(env.ResResult()) + ")";
        return false;
    }
    // Stops at the first failure and leaves a partial file behind; the caller removes it with the
    // scratch folder.
    for (const SManifestResource& resource : stored) {
        const int32_t code = Store(env, spool, resource);
        if (code != kErrNone) {
            error = resource.where + ": cannot store " + resource.type + " "
                + std::to_string(resource.identity) + " (" + DescribeResult(code) + ")";
            return false;
        }
    }
    return true;
}

// The closed file opens again and lists every resource: its tables were written whole.
bool Verify(const CManifest& manifest, const std::string& path, std::string& error)
{
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, false, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    if (!env.IsValid()) {
        error = path + ": the new file does not open (" + DescribeResult(env.ResResult()) + ")";
        return false;
    }
    for (const SManifestResource& resource : manifest.Resources()) {
        uint32_t size = 0;
        // Looks each resource up by type and identity. The size is fetched but not compared with
        // the manifest, so this proves that the entry is present, not that its contents match.
        if (!env.ResEntryDataSize(CResRef(resource.type.c_str(), resource.identity), size)) {
            error = resource.where + ": " + resource.type + " " + std::to_string(resource.identity)
                + " is missing from the new file (" + DescribeResult(env.ResResult()) + ")";
            return false;
        }
    }
    return true;
}

// Forces the file's data to disk before the rename, so that a crash soon afterwards does not leave
// the target's name on contents that were never written.
bool Flush(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is given back even when fsync
    // failed.
    return close(fd) == 0 && synced;
}

} // namespace

// Holds the steps together: error is set by whichever step fails, and done becomes true only after
// the rename.
bool BuildResourceFile(const CManifest& manifest, const std::string& output, std::string& error)
{
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool) {
        error = "the framework has no spool environment";
        return false;
    }
    // A bare file name has no parent path, so the current folder stands in. The scratch folder
    // must share the target's file system, because rename cannot move a file across two.
    fs::path folder = fs::path(output).parent_path();
    if (folder.empty())
        folder = ".";
    // A private folder beside the target holds the file while it is written; rename then replaces
    // the target in one step.
    std::string scratch = (folder / ".t55res-XXXXXX").string();
    // mkdtemp replaces the six X in place, so from here on scratch is the real folder name, at the
    // same length.
    if (!mkdtemp(scratch.data())) {
        error = output + ": cannot write in its folder (" + std::strerror(errno) + ")";
        return false;
    }
    const std::string temporary = (fs::path(scratch) / "new.dat").string();
    bool done = false;
    // The limit applies to the temporary path, which is 23 characters longer than the folder: a
    // folder of 240 characters gives 263 and is refused, even if output itself is shorter than
    // 259.
    if (temporary.size() > CFileSp::kMaxPath)
        error = output + ": path longer than 259 characters";
    else if (Write(manifest, temporary, *spool, error) && Verify(manifest, temporary, error)) {
        if (!Flush(temporary))
            error = output + ": cannot flush the new file";
        else if (std::rename(temporary.c_str(), output.c_str()) != 0)
            error = output + ": cannot replace the file (" + std::strerror(errno) + ")";
        else
            done = true;
    }
    std::error_code ec;
    // Removes the emptied folder after a success and the unfinished file after a failure. The
    // overload with an error code does not throw for file system errors, and a failed removal
    // leaves the build's result as it is.
    fs::remove_all(scratch, ec);
    return done;
}

// The folders are set before Load because reading the manifest already looks up the files it
// names. They are added in the caller's order, which is the order of the search. If loading fails,
// nothing is built and error keeps the message from Load.
bool BuildFromManifest(const std::string& manifestPath, const std::string& output, std::string& error,
    const std::string& fontDir, const std::vector<std::string>& searchDirs)
{
    CManifest manifest;
    manifest.SetFontDir(fontDir);
    for (const std::string& folder : searchDirs)
        manifest.AddSearchDir(folder);
    return manifest.Load(manifestPath, error) && BuildResourceFile(manifest, output, error);
}
