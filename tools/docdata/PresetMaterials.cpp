// The material preset files: the materials of the table, each written through the material's own
// resource writer under the table's number and name into the file of its section; each file
// replaces its output only once every material of it reads back.
#include "application/materials/material/3dMaterial.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/spool/ResourceEnv.h"
#include "tools/docdata/DocData.h"
#include "tools/docdata/ResourceEntries.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using SMaterialEntry = SResourceEntry<C3dMaterial>;

// One "file" section of the table. Once ReadMaterials has succeeded, the name holds no slash and
// there is at least one entry, in table order.
struct SMaterialFile {
    std::string name;
    std::vector<SMaterialEntry> entries;
};

std::string LineText(const STableLine& line)
{
    return "line " + std::to_string(line.number);
}

// Reads the line's first word as a channel within first to last, both included. Converting to an
// integer and comparing back rejects fractions: 2.5 becomes 2, which differs from 2.5.
bool Channel(const STableLine& line, int32_t first, int32_t last, int32_t& channel, std::string& why)
{
    double value = 0;
    if (!TableNumber(line, 0, value, why))
        return false;
    channel = int32_t(value);
    if (value == double(channel) && channel >= first && channel <= last)
        return true;
    why = LineText(line) + ": the channel runs from " + std::to_string(first) + " to " + std::to_string(last);
    return false;
}

// The density is left out: a material without a volume kind does not keep it.
bool ApplyLine(const STableLine& line, C3dMaterial& material, std::string& why)
{
    // The channels share one numbering: colours start at 0 and single values follow from
    // kColorComponents on, so each keyword accepts only its own part. A channel that no line names
    // keeps the value CreateDefault gave it.
    int32_t channel = 0;
    double v[3] = {};
    if (line.keyword == "colour") {
        if (!TableWords(line, 4, why) || !Channel(line, 0, C3dMaterial::kColorComponents - 1, channel, why))
            return false;
        // All three numbers are read before the material is touched, so a bad third number does
        // not leave a colour half set. Word 0 is the channel, hence i + 1.
        for (size_t i = 0; i < 3; ++i)
            if (!TableNumber(line, i + 1, v[i], why))
                return false;
        float* colour = material.ColorComponent(channel).a;
        for (size_t i = 0; i < 3; ++i)
            colour[i] = float(v[i]);
    } else if (line.keyword == "value") {
        if (!TableWords(line, 2, why)
            || !Channel(line, C3dMaterial::kColorComponents, C3dMaterial::kDensity - 1, channel, why)
            || !TableNumber(line, 1, v[0], why))
            return false;
        material.ValueComponent(channel).a = float(v[0]);
    } else {
        why = LineText(line) + ": unknown keyword \"" + line.keyword + "\"";
        return false;
    }
    return true;
}

// Works as a small state machine over the lines: "file" opens a section, "material" adds an entry
// to the latest section, and any other keyword is a setting of the latest material. The order of
// the branches guarantees that back() is never called on an empty list.
bool ReadMaterials(const std::string& table, std::vector<SMaterialFile>& files, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    for (const STableLine& line : lines) {
        if (line.keyword == "file") {
            // The name is later joined to the output folder, so a slash in it is refused.
            if (line.words.size() != 1 || line.words[0].find('/') != std::string::npos) {
                why = table + ": " + LineText(line) + ": \"file\" takes a bare file name";
                return false;
            }
            files.push_back({line.words[0], {}});
        } else if (files.empty()) {
            why = table + ": " + LineText(line) + ": materials before the first \"file\"";
            return false;
        } else if (line.keyword == "material") {
            double number = 0;
            if (line.words.size() < 2 || !TableNumber(line, 0, number, why) || number < 1) {
                why = table + ": " + LineText(line) + ": \"material\" takes a number and a name";
                return false;
            }
            SMaterialEntry entry;
            entry.number = int32_t(number);
            // The name is taken from word 1 onwards and may consist of several words.
            entry.name = TableText(line, 1);
            entry.object.reset(C3dMaterial::CreateDefault());
            if (!entry.object) {
                why = "a material could not be made";
                return false;
            }
            // Number and name are kept twice: in the object itself, and in the entry, from which
            // the resource writer labels the stored resource and Verify looks it up.
            entry.object->SetName(entry.name.c_str());
            entry.object->SetResourceId(entry.number);
            files.back().entries.push_back(std::move(entry));
        } else if (files.back().entries.empty()) {
            why = table + ": " + LineText(line) + ": settings before the first \"material\"";
            return false;
        } else if (!ApplyLine(line, *files.back().entries.back().object, why)) {
            why = table + ": " + why;
            return false;
        }
    }
    if (files.empty()) {
        why = table + ": no file";
        return false;
    }
    // Whether a section stayed empty is known only after the last line, so this check cannot be
    // made inside the loop.
    for (const SMaterialFile& file : files)
        if (file.entries.empty()) {
            why = table + ": " + file.name + " has no material";
            return false;
        }
    return true;
}

// The floats are compared exactly, with no tolerance, since a stored value has to come back
// unchanged. The second loop ends at kComponents and not at kDensity, where the settable values
// end. Names and numbers are not compared.
bool SameConstants(const C3dMaterial& a, const C3dMaterial& b)
{
    for (int32_t i = 0; i < C3dMaterial::kColorComponents; ++i)
        for (int32_t c = 0; c < 3; ++c)
            if (a.ColorComponent(i).a[c] != b.ColorComponent(i).a[c])
                return false;
    for (int32_t i = C3dMaterial::kColorComponents; i < C3dMaterial::kComponents; ++i)
        if (a.ValueComponent(i).a != b.ValueComponent(i).a)
            return false;
    return true;
}

bool Verify(const std::string& path, const std::vector<SMaterialEntry>& entries, std::string& why)
{
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead);
    if (!env.IsValid()) {
        why = path + ": does not open again";
        return false;
    }
    for (const SMaterialEntry& entry : entries) {
        C3dBase* read = nullptr;
        const int32_t code = C3dBaseSys::ReadNewObject(&env, entry.number, read, &C3dMaterial::Create);
        // Takes ownership before the result is judged, so the object read is freed on success and
        // on failure alike.
        const std::unique_ptr<C3dBase> owned(read);
        // The code is tested first, so read is not dereferenced after a failed read. The cast
        // relies on C3dMaterial::Create having been passed as the maker. A code of 0 in the
        // message means that the material was read but its constants differ.
        if (code != 0 || !SameConstants(*static_cast<C3dMaterial*>(read), *entry.object)) {
            why = entry.name + ": does not read back (code " + std::to_string(code) + ")";
            return false;
        }
    }
    return true;
}

bool MakeFile(const std::string& folder, SMaterialFile& file, std::string& why)
{
    // Verify is handed over as a callback, which runs on the temporary file after writing and
    // before the rename; if it returns false, the output stays as it was.
    return ReplaceWithResourceEntries(folder + "/" + file.name, file.entries, Verify, why);
}

} // namespace

bool MakePresetMaterials(const std::string& table, const std::string& folder, std::string& why)
{
    std::vector<SMaterialFile> files;
    // The whole table is checked before the first file is written, so a mistake in its last line
    // leaves every output untouched.
    if (!ReadMaterials(table, files, why))
        return false;
    // Files are replaced one by one and not as a set: if the second of three fails, the first is
    // already new and the third is not attempted.
    for (SMaterialFile& file : files)
        if (!MakeFile(folder, file, why))
            return false;
    return true;
}
