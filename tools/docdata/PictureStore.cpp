// The picture store of the document window's interface file: each picture of the table drawn, then
// written as a "C3dCImage" entry through the picture list's own writer into a copy of the file, which
// replaces the file only once every picture reads back.
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tools/docdata/DocData.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Adds generated checker pictures to an existing resource file without touching that file until
// the result has been proved. ReadPictures turns the table into plain pixel arrays, which are the
// reference for both later steps: Draw copies them into application images for writing, and Verify
// compares what it reads back with them. AddPictureStore runs these steps on a ".part" copy, which
// has to be closed by the writer before Verify opens it. A failure after the copy was made removes
// it and leaves the original as it was.
constexpr double kMaxSide = 1024;

// The pixels lie row by row from the top, width times height of them, so pixel (x, y) is at y *
// width + x. Draw and Verify both rely on that order.
struct SPicture {
    int32_t number = 0;
    std::string name;
    std::vector<uint32_t> argb;
    uint32_t width = 0;
    uint32_t height = 0;
};

bool ReadPictures(const std::string& table, std::vector<SPicture>& out, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    for (const STableLine& line : lines) {
        double number = 0, width = 0, height = 0, cell = 0;
        uint32_t a = 0, b = 0;
        // The word count is tested first because the later tests index into the words. The general
        // message below replaces any reason a helper left in why.
        if (line.keyword != "checker" || !TableWords(line, 7, why) || !TableNumber(line, 0, number, why)
            || !TableNumber(line, 2, width, why) || !TableNumber(line, 3, height, why)
            || !TableNumber(line, 4, cell, why) || !TableColour(line, 5, a, why)
            || !TableColour(line, 6, b, why) || width < 1 || height < 1 || width > kMaxSide
            || height > kMaxSide || cell < 1 || line.words[1].empty() || line.words[1].size() > 31) {
            why = table + ": line " + std::to_string(line.number)
                + ": \"checker\" takes number, name (1 to 31 characters), width and height (1 to 1024), cell "
                  "and two colours";
            return false;
        }
        SPicture picture;
        picture.number = int32_t(number);
        picture.name = line.words[1];
        picture.width = uint32_t(width);
        picture.height = uint32_t(height);
        // The check for a cell of at least 1 keeps this divisor from being zero.
        const auto step = uint32_t(cell);
        // The parity of cell column plus cell row picks the colour. With cell 8, pixel (9, 3)
        // gives 1 + 0, which is odd and takes b, while (9, 8) gives 1 + 1, which is even and takes
        // a.
        for (uint32_t y = 0; y < picture.height; ++y)
            for (uint32_t x = 0; x < picture.width; ++x)
                picture.argb.push_back(((x / step + y / step) & 1) != 0 ? b : a);
        out.push_back(std::move(picture));
    }
    return true;
}

// The picture in the application's spool memory; null when it cannot be made.
std::unique_ptr<C3dCImage> Draw(const SPicture& picture)
{
    auto image = std::make_unique<C3dCImage>(
        CImCreation(CApplCore::appl_->SpoolEnv(), picture.width, picture.height), CImParms());
    if (!image->IsValid())
        return nullptr;
    image->SetNumber(picture.number);
    if (image->SetPictureName(picture.name.c_str()) != 0)
        return nullptr;
    // The hold spans the whole pixel loop. Being declared after image, it is released before the
    // image is destroyed when the function returns null.
    CHolder hold(image.get(), true);
    if (!hold.IsHeld())
        return nullptr;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            *image->At(x, y) = CImVector(picture.argb[size_t(y) * picture.width + x]);
    return image;
}

bool Verify(const std::string& path, const std::vector<SPicture>& pictures, std::string& why)
{
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead);
    if (!env.IsValid()) {
        why = path + ": does not open again";
        return false;
    }
    CPictTexture::CImageList list;
    for (const SPicture& picture : pictures) {
        const uint32_t at = list.Count();
        // A result of 0 is not enough: the list must also have grown past its former count, or
        // list[at] below would reach beyond its end.
        if (list.ReadImage(&env, CResRef(C3dImResRef::kResType, picture.number)) != 0 || at >= list.Count()) {
            why = picture.name + ": does not read back";
            return false;
        }
        C3dCImage* read = list[at].picture;
        CHolder hold(read);
        // The size is compared before any pixel, so the loop below stays inside the picture read;
        // it does not run at all once same is false.
        bool same
            = hold.IsHeld() && read->UnitsPerRow() == picture.width && read->TotalRows() == picture.height;
        // The running index is split back into column and row: with width 16, index 35 is column 3
        // of row 2.
        for (uint32_t i = 0; same && i < picture.argb.size(); ++i)
            same = read->At(i % picture.width, i / picture.width)->Get() == picture.argb[i];
        if (!same) {
            why = picture.name + ": reads back different";
            return false;
        }
    }
    list.DropAll();
    return true;
}

} // namespace

bool AddPictureStore(const std::string& table, const std::string& file, std::string& why)
{
    std::vector<SPicture> pictures;
    if (!ReadPictures(table, pictures, why))
        return false;
    // The copy sits beside the file, so the final rename stays within one folder.
    const std::string temporary = file + ".part";
    std::error_code error;
    // Overwriting lets a run succeed although an earlier one left its ".part" file behind. The
    // error argument makes a failed copy a reported reason instead of an exception.
    std::filesystem::copy_file(file, temporary, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        why = file + ": cannot be copied";
        return false;
    }
    bool done = true;
    {
        // The enclosing block ends the life of this environment before Verify opens the same path
        // for reading.
        CResourceEnv env(CFileSp(temporary.c_str()), CFile::kPermReadWrite);
        done = env.IsValid();
        if (!done)
            why = temporary + ": does not open (code " + std::to_string(env.ResResult()) + ")";
        CPictTexture::CImageList list;
        // The done test in the condition skips the loop when the copy did not open and ends it at
        // the first picture that fails, so why names that picture.
        for (size_t i = 0; done && i < pictures.size(); ++i) {
            const std::unique_ptr<C3dCImage> image = Draw(pictures[i]);
            done = image != nullptr && list.WriteImage(&env, image.get()) == 0;
            if (!done)
                why = pictures[i].name + ": cannot be written";
        }
    }
    done = done && Verify(temporary, pictures, why);
    if (done && std::rename(temporary.c_str(), file.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    // Here done is still true only if the rename was what failed; otherwise why already holds the
    // earlier reason.
    if (done)
        why = file + ": cannot be replaced";
    return false;
}
