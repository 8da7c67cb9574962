// The cloud-texture file: the procedural textures of the table, each written through its own
// resource writer under the table's number and found by its name, into a file that replaces the
// output only once every texture reads back.
#include "application/materials/texture/3dTexture.h"
#include "framework/spool/ResourceEnv.h"
#include "tools/docdata/DocData.h"
#include "tools/docdata/ResourceEntries.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using STextureEntry = SResourceEntry<C3dTexture>;

// Parses a table of textures into objects in memory and checks a written file against them. A
// "texture" line opens an entry and the setting lines after it change that latest entry, so their
// order matters. Numbers fetches a line's values in one go, and the range checks for components
// and noise codes run on these before the values are used. Once the table is read, the entries are
// handed to the resource writer together with VerifyTextures, which reopens the file and compares
// the textures with those still held.
bool Numbers(const STableLine& line, size_t count, std::vector<double>& values, std::string& why)
{
    if (!TableWords(line, count, why))
        return false;
    values.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (!TableNumber(line, i, values[i], why))
            return false;
    return true;
}

// Turns the table's component number, counted from 1, into an array index counted from 0. A
// fraction is refused because it differs from its own truncation: 2.5 becomes 2 and no longer
// matches. index is overwritten even on failure, so callers must not use it after false.
bool ComponentIndex(const STableLine& line, double value, int& index, std::string& why)
{
    index = int(value) - 1;
    if (value == double(int(value)) && index >= 0 && index < 3)
        return true;
    why = "line " + std::to_string(line.number) + ": component numbers run from 1 to 3";
    return false;
}

// A noise code from its readable parts at v[first..first+3]: the basis function's type (0 none,
// 1..49), its dimension (0 one-, 1 two-, 2 three-dimensional), the octave mode (0..12) and the
// octave count (0..9); packed as the texture reads it: dimension in bits 0-1, type in bits 2-7,
// mode times 10 plus octaves from bit 8 on.
bool NoiseCode(
    const STableLine& line, const std::vector<double>& v, size_t first, int32_t& code, std::string& why)
{
    // The parts stand in the order of the four values in v, so the loop index picks both the value
    // and its limit. The caller must have made v at least first + 4 long.
    const struct {
        const char* what;
        double top;
    } parts[4] = {{"noise type", 49}, {"dimension", 2}, {"mode", 12}, {"octave count", 9}};
    for (size_t i = 0; i < 4; ++i) {
        const double x = v[first + i];
        // The range is tested before the conversion to int, so the conversion meets only small
        // values. The last test refuses fractions.
        if (x < 0 || x > parts[i].top || x != double(int(x))) {
            why = "line " + std::to_string(line.number) + ": the " + parts[i].what + " runs from 0 to "
                + std::to_string(int(parts[i].top));
            return false;
        }
    }
    const auto type = int32_t(v[first]);
    const auto dimension = int32_t(v[first + 1]);
    const auto mode = int32_t(v[first + 2]);
    const auto octaves = int32_t(v[first + 3]);
    // Type 5, dimension 2, mode 3 and 4 octaves give (34 << 8) + (5 << 2) + 2 = 8726. The limits
    // above keep the fields apart: 49 fits the six type bits, and an octave count of at most 9
    // stays within the last decimal digit beside the mode.
    code = int32_t(uint32_t(10 * mode + octaves) << 8) + (type << 2) + dimension;
    return true;
}

// One line of a texture's settings into texture.
bool ApplyTextureLine(const STableLine& line, C3dTexture& texture, std::string& why)
{
    // A reference into the texture, so the settings take effect as they are read. A later line of
    // the same kind overwrites the earlier one.
    C3dTexture::SData& data = texture.Data();
    std::vector<double> v;
    int index = 0;
    if (line.keyword == "components") {
        if (!Numbers(line, 1, v, why))
            return false;
        if (v[0] < 1 || v[0] > 3 || v[0] != double(int(v[0]))) {
            why = "line " + std::to_string(line.number) + ": a texture has 1 to 3 components";
            return false;
        }
        data.count = int32_t(v[0]);
    } else if (line.keyword == "outputs") {
        if (!Numbers(line, 1, v, why))
            return false;
        data.outputFlags = uint32_t(v[0]);
    } else if (line.keyword == "blend") {
        if (!Numbers(line, 2, v, why))
            return false;
        data.blendMode2 = int32_t(v[0]);
        data.blendMode3 = int32_t(v[1]);
    } else if (line.keyword == "turbulence") {
        STextureNoiseSettings& noise = data.turbulence;
        // Values 0 to 3 form the noise code, 4 is the amount, 5 and 6 are the angles, and 7 to 9
        // the scales. NoiseCode runs only when Numbers has filled all ten, as it indexes v without
        // checking.
        if (!Numbers(line, 10, v, why) || !NoiseCode(line, v, 0, noise.m_Code, why))
            return false;
        noise.m_Amount = float(v[4]);
        noise.m_AngleA = float(v[5]);
        noise.m_AngleB = float(v[6]);
        for (size_t i = 0; i < 3; ++i)
            noise.m_Scale[i] = float(v[7 + i]);
    } else if (line.keyword == "noise") {
        // The component number comes first here, which shifts the noise code to values 1 to 4; the
        // angles follow at 5 and 6, the scales at 7 to 9 and the filter type at 10.
        if (!Numbers(line, 11, v, why) || !ComponentIndex(line, v[0], index, why))
            return false;
        CTextureComponent& component = data.components[index];
        if (!NoiseCode(line, v, 1, component.noiseCode, why))
            return false;
        component.outputMask = CTextureComponent::kOutputValue;
        component.angle[0] = float(v[5]);
        component.angle[1] = float(v[6]);
        for (size_t i = 0; i < 3; ++i)
            component.scale[i] = float(v[7 + i]);
        // Puts the whole filter back to its defaults before the type is set. A "filter" line for
        // the same component must therefore come after its "noise" line, or its count, a and b are
        // lost here.
        component.filter = STextureFilter();
        component.filter.type = int32_t(v[10]);
    } else if (line.keyword == "filter") {
        if (!Numbers(line, 5, v, why) || !ComponentIndex(line, v[0], index, why))
            return false;
        STextureFilter& filter = data.components[index].filter;
        filter.type = int32_t(v[1]);
        filter.count = int32_t(v[2]);
        filter.a = float(v[3]);
        filter.b = float(v[4]);
    } else if (line.keyword == "scale") {
        if (!Numbers(line, 3, v, why))
            return false;
        texture.SetScale({v[0], v[1], v[2]});
    } else {
        why = "line " + std::to_string(line.number) + ": unknown keyword \"" + line.keyword + "\"";
        return false;
    }
    return true;
}

// Appends one entry for each "texture" line, in table order. On failure entries may already hold
// the textures read so far, so the caller must go by the result and not by the vector.
bool ReadTextures(const std::string& table, std::vector<STextureEntry>& entries, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    for (const STableLine& line : lines) {
        if (line.keyword == "texture") {
            double number = 0;
            // The name needs at least one word after the number. A message left by TableNumber is
            // replaced below by one that names the table and the line.
            if (line.words.size() < 2 || !TableNumber(line, 0, number, why)) {
                why = table + ": line " + std::to_string(line.number)
                    + ": \"texture\" takes a number and a name";
                return false;
            }
            STextureEntry entry;
            entry.number = int32_t(number);
            // The table reader splits a name at its blanks, so the words are joined again with
            // single spaces: the words 3, High and clouds give number 3 and the name "High
            // clouds".
            for (size_t i = 1; i < line.words.size(); ++i)
                entry.name += (i > 1 ? " " : "") + line.words[i];
            entry.object.reset(C3dTexture::CreateDefault());
            if (!entry.object) {
                why = "a texture could not be made";
                return false;
            }
            // The object carries the same name and number as its entry; VerifyTextures later
            // searches by the entry's name.
            entry.object->SetName(entry.name.c_str());
            entry.object->SetResourceId(entry.number);
            entries.push_back(std::move(entry));
        } else if (entries.empty()) {
            why = table + ": line " + std::to_string(line.number) + ": settings before the first \"texture\"";
            return false;
        } else if (!ApplyTextureLine(line, *entries.back().object, why)) {
            // ApplyTextureLine's messages begin with the line number, so the table's path is put
            // in front here.
            why = table + ": " + why;
            return false;
        }
    }
    if (entries.empty()) {
        why = table + ": no texture";
        return false;
    }
    // Runs after the last line, when all settings of a texture are in place, and before the
    // entries are written and compared.
    for (STextureEntry& entry : entries)
        entry.object->UpdateComponents(false);
    return true;
}

// Looks up each entry by name in the file at path and compares it with the object built from the
// table. The first texture that fails ends the check. Its signature is what
// ReplaceWithResourceEntries takes as a callback.
bool VerifyTextures(const std::string& path, const std::vector<STextureEntry>& entries, std::string& why)
{
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead);
    if (!env.IsValid()) {
        why = path + ": does not open again";
        return false;
    }
    for (const STextureEntry& entry : entries) {
        CBaseTexture* read = nullptr;
        const int32_t code = ReadTextureByKind(C3dTexture::kClassTag, entry.name.c_str(), &env, read);
        // Takes ownership before the result is tested, so the texture is released on the failing
        // path as well.
        const std::unique_ptr<CBaseTexture> owned(read);
        // The code is tested first, so read is dereferenced only after a successful call.
        if (code != 0 || !read->Equals(*entry.object)) {
            why = entry.name + ": does not read back (code " + std::to_string(code) + ")";
            return false;
        }
    }
    return true;
}

} // namespace

bool MakeCloudTextures(const std::string& table, const std::string& output, std::string& why)
{
    std::vector<STextureEntry> entries;
    if (!ReadTextures(table, entries, why))
        return false;
    return ReplaceWithResourceEntries(output, entries, VerifyTextures, why);
}
