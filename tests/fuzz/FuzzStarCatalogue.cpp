// Reads the input as a star catalogue file into a sky's star field, each 52-byte piece as a record
// put through its delimited text form, and the input as a line of each text form. Every step must
// end in a result code.
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "application/render/sky/StarCatalogRecord.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzz::StartInFolder("FuzzStarCatalogue") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    const std::string path = fuzz::Folder() + "/catalogue.dat";
    fuzz::WriteInput(path, data, size);
    C3dSky::SetStarfieldPath(path.c_str());
    C3dSky sky;
    sky.SetDefaults();
    sky.m_Settings.StarSeed = -1;
    sky.m_Settings.StarCount = int32_t(size % 997);
    if (sky.LoadStarCatalogue() == 0 && sky.StarField()) {
        C3dSky copy;
        copy.SetDefaults();
        static_cast<void>(copy.CopyFrom(sky));
    }
    for (size_t at = 0; at + CStarCatalogRecord::kSize <= size && at < 64 * CStarCatalogRecord::kSize;
         at += CStarCatalogRecord::kSize) {
        CStarCatalogRecord record;
        record.Read(data + at);
        record.SpectralColor();
        record.Direction();
        char text[200];
        record.ToDelimited(text, sizeof text);
        CStarCatalogRecord back;
        back.FromDelimited(text);
    }
    const std::string line(reinterpret_cast<const char*>(data), size);
    CStarCatalogRecord record;
    record.FromTextT(line.c_str(), line.size());
    record.FromTextH(line.c_str(), line.size());
    record.FromDelimited(line.c_str());
    return 0;
}
