/*
 * Builds the tree lab's installed leaf and tree shape presets from one table. The table is read
 * into species records and checked against CInstalledTreePresets, which fixes their number, order
 * and names. Each entry then yields a leaf file and, except for the user leaf, a tree shape file,
 * written to a staging folder and read back. The installed folders are changed after all files
 * have passed, so a bad table or a failed write leaves their presets as they were. Helpers that
 * return false or null without a reason leave the wording to BuildTreePresets.
 */
#include "tools/presets/TreePresetBuild.h"

#include "application/materials/material/3dMaterial.h"
#include "application/presets/PresetFile.h"
#include "application/presets/TreePreset.h"
#include "application/presets/TreePresetBlocks.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/terrain/tree/DefaultLeafShape.h"
#include "application/treelab/InstalledTreePresets.h"
#include "application/treelab/TreeLab.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "tools/skydata/TableReader.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using P = CInstalledTreePresets;

// The largest half width of a leaf, which also scales its texture: OutlineMesh maps x from -0.6 to
// 0.6 onto 0 to 1. The message in ReadOutline spells out 0.6 and has to follow a change here.
constexpr double kWidest = 0.6;

// One table entry while it is being read. The Given flags record that a line was present, because
// a colour of 0 or an untouched curve could not be told apart from a missing one.
struct SSpecies {
    std::string name;
    int line = 0;
    bool user = false;
    C3dTreeParms curve;
    bool curveGiven = false;
    uint32_t trunk = 0;
    bool trunkGiven = false;
    uint32_t leaf = 0;
    bool leafGiven = false;
    // The right half of the outline, stem to tip.
    std::vector<std::pair<double, double>> outline;
};

std::string At(int line)
{
    return "line " + std::to_string(line) + ": ";
}

// The eight numbers are four points, x before y, in the order of the line: words 0 and 1 give the
// first point, words 6 and 7 the last.
bool ReadCurve(const STableLine& line, SSpecies& species, std::string& why)
{
    if (!TableWords(line, 8, why))
        return false;
    double v[8];
    for (size_t i = 0; i < 8; ++i)
        if (!TableNumber(line, i, v[i], why))
            return false;
    // The same test the tree lab applies: a curve that leaves the unit square is refused there.
    if (!species.curve.SetBranchCurve(C3dVector(v[0], v[1], 0), C3dVector(v[2], v[3], 0),
            C3dVector(v[4], v[5], 0), C3dVector(v[6], v[7], 0))) {
        why = At(line.number) + "the branch curve leaves the unit square";
        return false;
    }
    species.curveGiven = true;
    return true;
}

// Reads the points from the stem upward. "0.3 0.4 0.2 0.8" gives (0.3, 0.4) and (0.2, 0.8); with
// the two swapped the second is refused, since 0.4 is not above 0.8.
bool ReadOutline(const STableLine& line, SSpecies& species, std::string& why)
{
    if (line.words.empty() || line.words.size() % 2 != 0) {
        why = At(line.number) + "\"outline\" takes pairs of a width and a height";
        return false;
    }
    double below = 0;
    for (size_t i = 0; i < line.words.size(); i += 2) {
        double x = 0, y = 0;
        if (!TableNumber(line, i, x, why) || !TableNumber(line, i + 1, y, why))
            return false;
        // Rising heights keep the faces between two pairs from collapsing, and a width above 0
        // keeps a point apart from its mirror. Heights 0 and 1 are excluded because OutlineMesh
        // adds the stem and the tip there itself.
        if (x <= 0 || x > kWidest || y <= below || y >= 1) {
            why = At(line.number) + "outline point " + std::to_string(i / 2 + 1)
                + " must lie above the one before, below the tip and 0 to 0.6 wide";
            return false;
        }
        below = y;
        species.outline.emplace_back(x, y);
    }
    return true;
}

bool ReadSpecies(const std::string& path, std::vector<SSpecies>& all, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    for (const STableLine& line : lines) {
        if (line.keyword == "species" || line.keyword == "user") {
            SSpecies species;
            species.name = TableText(line, 0);
            species.line = line.number;
            species.user = line.keyword == "user";
            all.push_back(species);
            continue;
        }
        if (all.empty()) {
            why = At(line.number) + "\"" + line.keyword + "\" before the first species";
            return false;
        }
        SSpecies& species = all.back();
        bool ok = true;
        // In the trunk and leaf branches the single = is an assignment: the flag is set once the
        // word count and the colour have passed. The user entry takes neither trunk nor outline,
        // so those lines fall through to the refusal.
        if (line.keyword == "curve")
            ok = ReadCurve(line, species, why);
        else if (line.keyword == "trunk" && !species.user)
            ok = TableWords(line, 1, why) && TableColour(line, 0, species.trunk, why)
                && (species.trunkGiven = true);
        else if (line.keyword == "leaf")
            ok = TableWords(line, 1, why) && TableColour(line, 0, species.leaf, why)
                && (species.leafGiven = true);
        else if (line.keyword == "outline" && !species.user)
            ok = ReadOutline(line, species, why);
        else {
            why = At(line.number) + "\"" + line.keyword + "\" is not a value of "
                + (species.user ? "the user leaf" : "a species");
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// The table holds the tree lab's entries in their order, each complete.
bool CheckSpecies(const std::vector<SSpecies>& all, std::string& why)
{
    if (all.size() != size_t(P::Count(P::kLeaves))) {
        why = "the table holds " + std::to_string(all.size()) + " entries instead of "
            + std::to_string(P::Count(P::kLeaves));
        return false;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const SSpecies& s = all[i];
        const bool last = i + 1 == all.size();
        if (s.name != P::EntryName(int32_t(i)) || s.user != last) {
            why = At(s.line) + "entry " + std::to_string(i + 1) + " must be the "
                + (last ? "user leaf" : "species") + " \"" + P::EntryName(int32_t(i)) + "\"";
            return false;
        }
        // The user leaf needs its curve and leaf colour alone. For the other entries a non-empty
        // outline matters beyond completeness: OutlineMesh builds its first and last face from a
        // pair of points and relies on having one.
        if (!s.curveGiven || !s.leafGiven || (!s.user && (!s.trunkGiven || s.outline.empty()))) {
            why = At(s.line) + "\"" + s.name + "\" lacks its curve, colours or outline";
            return false;
        }
    }
    return true;
}

// A leaf mesh of the outline: the stem, the pairs of mirrored points and the tip joined in a strip,
// facing +z, its texture spanning the leaf.
std::unique_ptr<C3dTriangleMesh, void (*)(C3dTriangleMesh*)> OutlineMesh(const SSpecies& species)
{
    std::unique_ptr<C3dTriangleMesh, void (*)(C3dTriangleMesh*)> mesh(
        dynamic_cast<C3dTriangleMesh*>(C3dTriangleMesh::New()), [](C3dTriangleMesh* m) { delete m; });
    if (!mesh)
        return mesh;
    // With two pairs the order is stem 0, right 1, left 2, right 3, left 4, tip 5. The corner
    // numbers of the faces below count on it.
    std::vector<C3dVector> points {C3dVector(0, 0, 0)};
    for (const auto& [x, y] : species.outline) {
        points.emplace_back(x, y, 0);
        points.emplace_back(-x, y, 0);
    }
    points.emplace_back(0, 1, 0);
    bool made = mesh->InsertNormal(0, C3dVector(0, 0, 1));
    for (uint32_t i = 0; i < points.size() && made; ++i)
        made = mesh->InsertVertex(i, points[i])
            && mesh->InsertTexCoord(
                i, STexCoord {float(points[i].x / (2 * kWidest) + 0.5), float(points[i].y)});
    const auto face = [&](int32_t a, int32_t b, int32_t c) {
        C3dTriangleMesh::STriangle t;
        const int32_t corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            t.vertices[k] = corners[k];
            t.normals[k] = 0;
            t.texCoords[k] = corners[k];
        }
        t.normal = C3dTriangleMesh::FaceNormalOf(points[size_t(a)], points[size_t(b)], points[size_t(c)]);
        t.flags = C3dTriangleMesh::kFaceTextured;
        return mesh->AddFace(&t);
    };
    // Right point of pair k is 2k + 1, its mirror 2k + 2.
    const int32_t pairs = int32_t(species.outline.size());
    // The corners run counterclockwise seen from +z. Two pairs give 0 1 2 at the stem, 2 1 3 and 2
    // 3 4 between the pairs, and 4 3 5 at the tip, four faces in all.
    made = made && face(0, 1, 2);
    for (int32_t k = 0; k + 1 < pairs && made; ++k)
        made = face(2 * k + 2, 2 * k + 1, 2 * k + 3) && face(2 * k + 2, 2 * k + 3, 2 * k + 4);
    made = made && face(2 * pairs, 2 * pairs - 1, 2 * pairs + 1);
    if (!made)
        mesh.reset();
    return mesh;
}

// Gives null when no default material could be made, which the callers test before adding it. The
// mask drops the top byte of the table's colour, so 0xFF336699 is applied as 0x336699.
std::unique_ptr<C3dMaterial> Coloured(uint32_t colour)
{
    std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
    if (material)
        CTreeLab::ApplySwatchColor(*material, colour & 0xFFFFFF);
    return material;
}

// The preset as the tree lab reads an installed one.
void Describe(CPresetFile& preset, const SSpecies& species)
{
    preset.SetDescription(species.name.c_str());
    preset.SetVersion(P::kInstalledVersion);
    preset.SetFlags(P::kInstalledFlag);
}

// Adds the mesh, material and curve blocks in this order. The user leaf takes its mesh from the
// default leaf shape list, the others from their outline. A missing material is noticed in the
// last step and makes the whole call fail.
bool FillLeaf(CPresetFile& preset, const SSpecies& species)
{
    Describe(preset, species);
    const std::unique_ptr<C3dMaterial> material = Coloured(species.leaf);
    if (species.user) {
        CLeafShapeList* list = nullptr;
        if (!BuildDefaultLeafShapeList(&list))
            return false;
        const bool added = AddMeshBlock(&preset, list->Mesh(0)) == kErrNone;
        static_cast<void>(list->Release());
        if (!added)
            return false;
    } else {
        const auto mesh = OutlineMesh(species);
        if (!mesh || AddMeshBlock(&preset, mesh.get()) != kErrNone)
            return false;
    }
    return material && AddMaterialDataBlock(&preset, material.get()) == kErrNone
        && AddCurveBlock(&preset, species.curve) == kErrNone;
}

bool FillTreeShape(CPresetFile& preset, const SSpecies& species)
{
    Describe(preset, species);
    const std::unique_ptr<C3dMaterial> material = Coloured(species.trunk);
    return material && AddMaterialDataBlock(&preset, material.get()) == kErrNone
        && AddCurveBlock(&preset, species.curve) == kErrNone;
}

// The written file reads whole, with as many blocks as were written.
bool ReadsBack(const std::string& path, uint32_t blocks)
{
    CFile file(CFileSp(path.c_str()));
    if (file.Open(CFile::kPermRead) != kErrNone)
        return false;
    CPresetFile preset;
    const bool read = ReadPresetFrom(preset, file) == kErrNone && preset.BlockCount() == blocks;
    static_cast<void>(file.Close());
    return read;
}

// The block count is taken from the preset in memory and compared with that of the file, so a file
// that lost blocks is refused even if writing it reported success.
bool WriteOne(const std::string& path, CPresetFile& preset, std::string& why)
{
    const uint32_t blocks = preset.BlockCount();
    const CFileSp spec(path.c_str());
    if (CFile(spec).Create() != kErrNone || !WritePresetInto(preset, spec) || !ReadsBack(path, blocks)) {
        why = path + ": cannot be written and read back";
        return false;
    }
    return true;
}

} // namespace

bool BuildTreePresets(const std::string& table, const std::string& dataFolder, std::string& why)
{
    std::vector<SSpecies> all;
    if (!ReadSpecies(table, all, why) || !CheckSpecies(all, why)) {
        why = table + ": " + why;
        return false;
    }
    std::error_code error;
    // The staging folder lies inside the data folder because fs::rename cannot move a file to
    // another file system. What an interrupted run left there is removed first.
    const std::string staging = dataFolder + "/Presets/.building-trees";
    fs::remove_all(staging, error);
    fs::create_directories(staging, error);
    if (error) {
        why = staging + ": cannot be made";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> moves;
    bool ok = true;
    for (const SSpecies& species : all) {
        for (const P::EKind kind : {P::kLeaves, P::kTreeShapes}) {
            if (kind == P::kTreeShapes && species.user)
                continue;
            const std::string file = species.name + P::Extension(kind);
            const std::string built = staging + "/" + file;
            CPresetFile preset;
            if (!(kind == P::kLeaves ? FillLeaf(preset, species) : FillTreeShape(preset, species))) {
                why = table + ": " + At(species.line) + "the preset of \"" + species.name
                    + "\" cannot be made";
                ok = false;
            }
            ok = ok && WriteOne(built, preset, why);
            if (!ok)
                break;
            moves.emplace_back(built, dataFolder + "/" + P::Folder(kind) + file);
        }
        if (!ok)
            break;
    }
    if (ok) {
        // Every preset is complete: the installed folders take exactly the new ones.
        for (const P::EKind kind : {P::kLeaves, P::kTreeShapes}) {
            // Clearing before moving makes presets that are no longer in the table disappear.
            // Files with another extension, or for which KeyOf is not 0, are passed over.
            const std::string folder = dataFolder + "/" + P::Folder(kind);
            fs::create_directories(folder, error);
            for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
                if (entry.path().extension() == P::Extension(kind)
                    && P::KeyOf(kind, entry.path().filename().string().c_str()) == 0)
                    fs::remove(entry.path(), error);
        }
        for (const auto& [from, to] : moves) {
            fs::rename(from, to, error);
            if (error) {
                why = to + ": cannot be replaced: " + error.message();
                ok = false;
                break;
            }
        }
    }
    // Runs after success and after a failed build alike. Its error is not looked at, so the result
    // stays that of the build.
    fs::remove_all(staging, error);
    return ok;
}
