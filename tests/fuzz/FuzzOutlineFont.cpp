// Stores a small font through the outline font's writer in a resource file kept for the run, replaces its
// header and data entries by the input, restores the font from them, holds it and draws a run of its
// glyphs and the input's first bytes as text, then holds it again and draws a few glyphs, and lays the
// text out through a wrapping style and a list item. The input: a flag byte (bit 0: keep the magic and
// version of a sound header; bit 1: pad the data entry with zeros to the size the header announces),
// the 68-byte header, then the data entry. Header bytes 40 to 42 (from 0), which the reader ignores,
// choose the run: its first glyph (big-endian) and its length (0 for the longest); a run and the text
// each stop once they have drawn so many points, so that a large font costs about what a small one does.
#include "framework/foundation/CmFile.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/ResEntry.h"
#include "tests/framework/imaging/text/FontBuilder.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

size_t g_sink = 0;

uint32_t BigAt(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(s[at + i]);
    return v;
}

// What one input draws at most: a run of so many glyphs; the run and the text glyph by glyph until
// they have spent so many points (a glyph costing its points plus a share for the map it fills); the
// layout's text up to the character that reaches so many points, of the text's first characters.
constexpr uint32_t kRunGlyphs = 49;
constexpr uint32_t kRunPoints = 512;
constexpr uint32_t kTextPoints = 256;
constexpr uint32_t kLayoutPoints = 512;
constexpr uint32_t kTextChars = 64;
constexpr uint32_t kDrawShare = 32;

const C22Matrix kMatrices[2] = {C22Matrix(12, 0, 0, 12), C22Matrix(9, 3, -2, 14)};

struct SRun {
    uint32_t first = 0;
    uint32_t glyphs = kRunGlyphs;
};

// The glyphs from the run's first, each through both matrices, up to the first glyph past the font's
// (which reads glyph 0), and the text's characters, all mapped and the first ones drawn. Answers the
// length of the text that the layout draws.
size_t Draw(const COutlineFont& font, CImage& image, const std::string& text, const SRun& run)
{
    uint32_t spent = 0;
    for (uint32_t g = run.first; g < run.first + run.glyphs && g <= 0xFFFF && spent < kRunPoints; ++g) {
        for (const C22Matrix& m : kMatrices) {
            const CImVector color(0xFF102030u);
            g_sink += font.RasterizeGlyph(
                uint16_t(g), C2Vector(3, 17), m, &image, g & 1 ? &color : nullptr, g & 2);
            g_sink += uint32_t(font.GlyphIBounds(uint16_t(g), C2Vector(0, 0), m).right);
        }
        spent += font.GlyphPoints(g) + kDrawShare;
        if (g >= font.NumGlyphs())
            break;
    }
    spent = 0;
    uint32_t laid = 0;
    size_t layout = 0;
    const auto* const start = reinterpret_cast<const uint8_t*>(text.c_str());
    const auto* p = start;
    for (uint32_t n = 0; *p && n < kTextChars; ++n) {
        const uint32_t code = font.NextCode(p);
        const uint32_t points = font.GlyphPoints(font.GlyphOf(code));
        if (spent < kTextPoints) {
            g_sink += font.RasterizeChar(code, C2Vector(float(n), 12), kMatrices[0], &image, nullptr, false);
            spent += points + kDrawShare;
        }
        if (laid < kLayoutPoints) {
            laid += points;
            layout = size_t(p - start);
        }
        g_sink += font.UnicodeGlyphOf(uint16_t(code)) + font.Hori(font.GlyphOf(code)) > 0;
    }
    return layout;
}

// A font held again still draws: the run's first glyph and the text's first character.
void DrawAgain(const COutlineFont& font, CImage& image, const std::string& text, const SRun& run)
{
    g_sink += font.RasterizeGlyph(uint16_t(run.first), C2Vector(3, 17), kMatrices[1], &image, nullptr, false);
    const auto* p = reinterpret_cast<const uint8_t*>(text.c_str());
    if (*p)
        g_sink += font.RasterizeChar(font.NextCode(p), C2Vector(0, 12), kMatrices[0], &image, nullptr, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzOutlineFont");
    if (!started || size < 1 || size > 0x40000)
        return 0;
    const uint8_t flags = data[0];
    std::string header(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 68));
    header.resize(68, '\0');
    // The data entry's bytes keep their room from input to input: a padded entry reaches 512 KB.
    static std::string body;
    const size_t dataAt = std::min<size_t>(size, 69);
    body.assign(reinterpret_cast<const char*>(data) + dataAt, size - dataAt);
    if (flags & 1)
        header.replace(0, 8, "outf0100");
    if (flags & 2) {
        const uint64_t points = BigAt(header, 8);
        const uint64_t glyphs = BigAt(header, 12);
        const uint64_t need = 256 + 8 * glyphs + 9 * points + (BigAt(header, 32) & 1 ? 65536 : 0)
            + (BigAt(header, 36) & 1 ? 131072 : 0);
        if (need <= 0x80000 && body.size() < need)
            body.resize(size_t(need), '\0');
    }
    // One resource file for the run, holding the small font stored once; every input gives its
    // header and data entries new sizes and bytes.
    static CResFile file;
    static const bool stored = [] {
        fonttest::SFontSpec spec;
        spec.glyphs.push_back(fonttest::SGlyph {fonttest::Square(-0.5f, 0, 0, 0.5f), 0.6f});
        auto built = fonttest::Build(spec);
        return file.IsValid() && built && fonttest::StoreFont(&file.Env(), *built, "fuzz") == 0;
    }();
    if (!stored)
        return 0;
    CResRef ref = CFoResRef("fuzz", false);
    CResEntry entry;
    if (!file.Env().NameToIdentity(ref) || !file.Env().GetResEntry(ref, entry))
        return 0;
    CCmFile* storage = file.Env().Storage();
    if (storage->AllocateEntry(entry.PersR(), 68) != 0
        || storage->WriteEntry(entry.PersR(), header.data()) != 0
        || storage->AllocateEntry(entry.DataR(), uint32_t(body.size())) != 0
        || (!body.empty() && storage->WriteEntry(entry.DataR(), body.data()) != 0))
        return 0;
    int32_t r = 0;
    auto font = fonttest::LoadFont(&file.Env(), "fuzz", &r);
    if (r != 0)
        return 0;
    CImage image(CImCreation(CApplCore::appl_->SpoolEnv(), 24, 24), CImParms());
    SRun run;
    run.first = uint32_t(uint8_t(header[40])) << 8 | uint8_t(header[41]);
    if (header[42] != 0)
        run.glyphs = std::min<uint32_t>(uint8_t(header[42]), kRunGlyphs);
    std::string text = body.substr(0, kTextChars);
    size_t layout = text.size();
    for (int round = 0; round < 2; ++round) {
        CFontHolder hold(font.get());
        if (!hold.Held())
            break;
        if (round == 0)
            layout = Draw(*font, image, text, run);
        else
            DrawAgain(*font, image, text, run);
    }
    text.resize(layout);
    CFoStyle style(C22Matrix(12, 0, 0, 12), CImVector(0xFF000000u), C2Vector(0.5f, 1), 0.05f, 1.2f, 0, 1, 0);
    static_cast<void>(style.SetFont(font.get(), 1));
    style.SetWrapWidth(20);
    style.SetIgDesc(1);
    g_sink += uint32_t(style.Bounds(text.c_str(), C2Vector(12, 12), CIntlSupport::kSystem8Bit).right);
    g_sink += uint32_t(style.Draw(text.c_str(), C2Vector(12, 12), &image, CIntlSupport::kSystem8Bit));
    g_sink += font->DrawListItem(text.c_str(), &image, 9, 0, nullptr, nullptr, CIntlSupport::kSystem8Bit);
    return 0;
}
