// Plates with pictograms: "plate <name> <width> <height> <look> <item>..." lines, one picture each.
// The look is one of the theme's states: raised (at rest), lit, pressed, disabled, on (a switch that
// is on), or bare, bareaccent, baremark (the pictogram alone in ink, accent or mark colour, no
// plate). Items are laid side by side, centred: a glyph of the glyph library (a Font Awesome glyph
// by its code point, or a vector path in a box of its own size) filling the plate's height within
// the theme's inset, "=Text" (underscores for blanks, "/" between rows, the first bold) set in
// DejaVu Sans, or "@picture.png" (a path from the output's folder), a picture the build made before,
// such as a traced object icon; a row wider than the plate within its inset (or "margin=<pixels>")
// is drawn smaller. Colours, corner, bevel, stroke and inset come from the theme table; drawn with
// Cairo, anti-aliased, over the palettes' ground outside the plate's rounded rim ("ground" lays a
// bare pictogram over it too, "ground=<AARRGGBB>" over that colour); "zones=@picture.png" takes
// every pixel's alpha from a picture drawn before.
#include "tools/art/Art.h"
#include "tools/restool/Png.h"
#include "tools/restool/TtfFont.h"
#include "tools/skydata/TableReader.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

constexpr int32_t kMaxSide = 512;

struct STheme {
    std::map<std::string, uint32_t> colours;
    std::map<std::string, double> shades;
    std::map<std::string, double> sizes;
};

bool ReadTheme(const std::string& path, STheme& theme, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    for (const STableLine& line : lines) {
        double value = 0;
        uint32_t colour = 0;
        if (line.keyword == "colour" && line.words.size() == 2 && TableColour(line, 1, colour, why))
            theme.colours[line.words[0]] = colour;
        else if (line.keyword == "shade" && line.words.size() == 2 && TableNumber(line, 1, value, why))
            theme.shades[line.words[0]] = value;
        else if (line.keyword == "size" && line.words.size() == 2 && TableNumber(line, 1, value, why))
            theme.sizes[line.words[0]] = value;
        else {
            why = path + ": line " + std::to_string(line.number)
                + ": \"colour <role> <AARRGGBB>\", \"shade <state> <share>\" or \"size <name> <pixels>\" "
                  "expected";
            return false;
        }
    }
    for (const char* role : {"ground", "face", "rim", "ink", "accent", "mark", "light"})
        if (!theme.colours.count(role)) {
            why = path + ": the theme has no colour " + role;
            return false;
        }
    for (const char* shade : {"lit", "pressed", "disabled"})
        if (!theme.shades.count(shade)) {
            why = path + ": the theme has no shade " + shade;
            return false;
        }
    for (const char* size : {"corner", "bevel", "stroke", "inset"})
        if (!theme.sizes.count(size)) {
            why = path + ": the theme has no size " + size;
            return false;
        }
    return true;
}

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = double(a >> shift & 0xFF);
        const double cb = double(b >> shift & 0xFF);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

void Source(cairo_t* cr, uint32_t argb)
{
    cairo_set_source_rgba(cr, double(argb >> 16 & 0xFF) / 255, double(argb >> 8 & 0xFF) / 255,
        double(argb & 0xFF) / 255, double(argb >> 24) / 255);
}

// A glyph of the library: a font outline in ems (y down) or path lines in a box of size units.
struct SGlyph {
    bool font = false;
    SOutlineGlyph outline;
    double box = 16;
    // "fill", "stroke", "accent" or "ball" and the path's words.
    std::vector<std::pair<std::string, std::vector<std::string>>> paths;
};

bool ReadGlyphs(const std::string& path, const std::string& fontFile, std::map<std::string, SGlyph>& glyphs,
    std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    SGlyph* open = nullptr;
    for (const STableLine& line : lines) {
        const std::string at = path + ": line " + std::to_string(line.number) + ": ";
        if (line.keyword == "glyph" && line.words.size() == 3 && line.words[1] == "font") {
            SGlyph& glyph = glyphs[line.words[0]];
            glyph.font = true;
            const uint32_t code = uint32_t(std::strtoul(line.words[2].c_str(), nullptr, 16));
            if (!TtfReadGlyph(fontFile, code, glyph.outline, why)) {
                why = at + why;
                return false;
            }
            open = nullptr;
        } else if (line.keyword == "glyph" && line.words.size() == 3 && line.words[1] == "box") {
            open = &glyphs[line.words[0]];
            open->box = std::atof(line.words[2].c_str());
            if (!(open->box > 0)) {
                why = at + "a box of more than 0 units expected";
                return false;
            }
        } else if ((line.keyword == "fill" || line.keyword == "stroke" || line.keyword == "accent"
                       || line.keyword == "ball" || line.keyword == "clear")
            && open) {
            open->paths.emplace_back(line.keyword, line.words);
        } else {
            why = at
                + "\"glyph <name> font <hex>\", \"glyph <name> box <units>\" or its fill, stroke, accent, "
                  "ball and clear lines expected";
            return false;
        }
    }
    return true;
}

// A TrueType contour of on and off points as Cairo curves: two off points imply an on point between
// them; each quadratic arc becomes the cubic of the same curve.
void OutlinePath(cairo_t* cr, const SOutlineGlyph& glyph)
{
    const auto& p = glyph.points;
    size_t start = 0;
    while (start < p.size()) {
        size_t end = start;
        while (end < p.size() && !(p[end].flag & 0x02))
            ++end;
        if (end >= p.size())
            break;
        const size_t n = end - start + 1;
        auto at = [&](size_t i) { return p[start + i % n]; };
        // The first on point, or the middle of the first two off points.
        size_t first = 0;
        while (first < n && !(at(first).flag & 0x01))
            ++first;
        double cx = 0;
        double cy = 0;
        if (first == n) {
            cx = (at(0).x + at(1).x) / 2;
            cy = (at(0).y + at(1).y) / 2;
            first = 0;
        } else {
            cx = at(first).x;
            cy = at(first).y;
        }
        cairo_move_to(cr, cx, cy);
        for (size_t k = 1; k <= n; ++k) {
            const SOutlinePoint q = at(first + k);
            if (q.flag & 0x01) {
                cairo_line_to(cr, q.x, q.y);
                cx = q.x;
                cy = q.y;
                continue;
            }
            const SOutlinePoint next = at(first + k + 1);
            double ex = next.x;
            double ey = next.y;
            if (!(next.flag & 0x01)) {
                ex = (q.x + next.x) / 2;
                ey = (q.y + next.y) / 2;
            } else {
                ++k;
            }
            cairo_curve_to(cr, cx + 2.0 / 3 * (q.x - cx), cy + 2.0 / 3 * (q.y - cy),
                ex + 2.0 / 3 * (q.x - ex), ey + 2.0 / 3 * (q.y - ey), ex, ey);
            cx = ex;
            cy = ey;
        }
        cairo_close_path(cr);
        start = end + 1;
    }
}

// Path words: M x y, L x y, Q cx cy x y, C x1 y1 x2 y2 x y, Z, O cx cy r (a circle), R x y w h.
bool WordsPath(cairo_t* cr, const std::vector<std::string>& words, std::string& why)
{
    size_t i = 0;
    double cx = 0;
    double cy = 0;
    auto take = [&](size_t count, double* v) {
        if (i + count > words.size())
            return false;
        for (size_t k = 0; k < count; ++k) {
            char* end = nullptr;
            v[k] = std::strtod(words[i + k].c_str(), &end);
            if (end == words[i + k].c_str() || *end != '\0')
                return false;
        }
        i += count;
        return true;
    };
    while (i < words.size()) {
        const std::string op = words[i++];
        double v[6] = {};
        if (op == "M" && take(2, v)) {
            cairo_move_to(cr, v[0], v[1]);
        } else if (op == "L" && take(2, v)) {
            cairo_line_to(cr, v[0], v[1]);
        } else if (op == "Q" && take(4, v)) {
            cairo_get_current_point(cr, &cx, &cy);
            cairo_curve_to(cr, cx + 2.0 / 3 * (v[0] - cx), cy + 2.0 / 3 * (v[1] - cy),
                v[2] + 2.0 / 3 * (v[0] - v[2]), v[3] + 2.0 / 3 * (v[1] - v[3]), v[2], v[3]);
        } else if (op == "C" && take(6, v)) {
            cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (op == "Z") {
            cairo_close_path(cr);
        } else if (op == "O" && take(3, v)) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, v[0], v[1], v[2], 0, 2 * M_PI);
            cairo_close_path(cr);
        } else if (op == "R" && take(4, v)) {
            cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
        } else {
            why = "a path of M, L, Q, C, Z, O and R with their numbers expected at \"" + op + "\"";
            return false;
        }
    }
    return true;
}

// The glyph's width at the height in pixels.
double GlyphWidth(const SGlyph& glyph, double height)
{
    return glyph.font ? glyph.outline.advance * height : height;
}

// Draws the glyph with its top-left corner at x, y, height pixels tall.
bool DrawGlyph(cairo_t* cr, const SGlyph& glyph, double x, double y, double height, uint32_t ink,
    uint32_t accent, uint32_t face, uint32_t light, double stroke, std::string& why)
{
    cairo_save(cr);
    if (glyph.font) {
        // Font Awesome's em box: the ascent of 0.857 em above the baseline.
        cairo_translate(cr, x, y + 0.857 * height);
        cairo_scale(cr, height, height);
        OutlinePath(cr, glyph.outline);
        cairo_restore(cr);
        Source(cr, ink);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        return true;
    }
    const double scale = height / glyph.box;
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // A glyph with cut-outs is drawn apart, so that they show the plate beneath it.
    const bool apart = std::any_of(
        glyph.paths.begin(), glyph.paths.end(), [](const auto& path) { return path.first == "clear"; });
    if (apart)
        cairo_push_group(cr);
    for (const auto& [kind, words] : glyph.paths) {
        cairo_new_path(cr);
        if (!WordsPath(cr, words, why)) {
            if (apart)
                cairo_pattern_destroy(cairo_pop_group(cr));
            cairo_restore(cr);
            return false;
        }
        Source(cr, kind == "accent" ? accent : ink);
        if (kind == "ball") {
            // A ball lit from the left and above: the light's white over the face to the ink.
            double x0 = 0;
            double y0 = 0;
            double x1 = 0;
            double y1 = 0;
            cairo_path_extents(cr, &x0, &y0, &x1, &y1);
            const double r = std::max(x1 - x0, y1 - y0) / 2;
            const double cx = (x0 + x1) / 2;
            const double cy = (y0 + y1) / 2;
            cairo_pattern_t* shade = cairo_pattern_create_radial(
                cx - r / 3, cy - r / 3, r / 10, cx - r / 6, cy - r / 6, r * 1.2);
            auto stop = [&](double at, uint32_t argb) {
                cairo_pattern_add_color_stop_rgb(shade, at, double(argb >> 16 & 0xFF) / 255,
                    double(argb >> 8 & 0xFF) / 255, double(argb & 0xFF) / 255);
            };
            stop(0, light);
            stop(0.45, face);
            stop(1, ink);
            cairo_set_source(cr, shade);
            cairo_pattern_destroy(shade);
            cairo_fill(cr);
        } else if (kind == "clear") {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        } else if (kind == "stroke") {
            cairo_set_line_width(cr, stroke / scale);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    if (apart) {
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    return true;
}

// The rows of a "=Text" item: "/" breaks them, underscores stand for blanks.
std::vector<std::string> TextRows(const std::string& item)
{
    std::vector<std::string> rows(1);
    for (size_t i = 1; i < item.size(); ++i) {
        if (item[i] == '/')
            rows.emplace_back();
        else
            rows.back() += item[i] == '_' ? ' ' : item[i];
    }
    return rows;
}

// A text's first row is set bold, the rows under it (a question's explanation) regular.
void RowFace(cairo_t* cr, size_t row)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
        row == 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace

bool MakePlate(const std::string& table, const std::string& theme, const std::string& glyphs,
    const std::string& fontFile, const std::string& name, const std::string& output, std::string& why)
{
    // A run draws many plates of one table: the theme and the library are read once.
    static std::string readFrom;
    static STheme look;
    static std::map<std::string, SGlyph> library;
    if (readFrom != theme + "\n" + glyphs + "\n" + fontFile) {
        look = STheme();
        library.clear();
        readFrom.clear();
        if (!ReadTheme(theme, look, why) || !ReadGlyphs(glyphs, fontFile, library, why))
            return false;
        readFrom = theme + "\n" + glyphs + "\n" + fontFile;
    }
    STableLine found;
    if (!ReadNamedLine(table, "plate", name, found, why))
        return false;
    const std::string at = table + ": line " + std::to_string(found.number) + ": ";
    static const char* const kLooks[]
        = {"raised", "lit", "pressed", "disabled", "on", "bare", "bareaccent", "baremark"};
    double w = 0;
    double h = 0;
    if (found.words.size() < 5 || !TableNumber(found, 1, w, why) || !TableNumber(found, 2, h, why) || w < 1
        || h < 1 || w > kMaxSide || h > kMaxSide
        || std::find(std::begin(kLooks), std::end(kLooks), found.words[3]) == std::end(kLooks)) {
        why = at
            + "\"plate <name> <width> <height> <raised|lit|pressed|disabled|on|bare|bareaccent|baremark> "
              "<item>...\" expected";
        return false;
    }
    const std::string& state = found.words[3];
    const int32_t width = int32_t(w);
    const int32_t height = int32_t(h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const std::unique_ptr<cairo_t, void (*)(cairo_t*)> ownCr(cr, &cairo_destroy);
    const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> ownSurface(
        surface, &cairo_surface_destroy);

    const uint32_t face = look.colours["face"];
    uint32_t ink = look.colours["ink"];
    const double bevel = look.sizes["bevel"];
    const bool bare = state.rfind("bare", 0) == 0;
    double shift = 0;
    if (!bare) {
        uint32_t fill = face;
        if (state == "lit")
            fill = Mix(face, 0xFFFFFFFFu, look.shades["lit"]);
        else if (state == "pressed")
            fill = Mix(face, 0xFF000000u, look.shades["pressed"]);
        else if (state == "on")
            fill = Mix(face, look.colours["mark"], 0.55);
        if (state == "disabled")
            ink = Mix(ink, face, look.shades["disabled"]);
        // The palettes copy their plates without blending: outside its rounded rim a plate shows
        // the palettes' ground, unless "corners=clear" leaves it clear for a plate laid over a
        // picture.
        if (std::find(found.words.begin() + 4, found.words.end(), "corners=clear") == found.words.end()) {
            Source(cr, look.colours["ground"]);
            cairo_paint(cr);
        }
        const double r = look.sizes["corner"];
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, r);
        Source(cr, fill);
        cairo_fill_preserve(cr);
        Source(cr, look.colours["rim"]);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (state != "disabled") {
            // The bevel: light above and dark below at rest, the reverse when pressed in.
            const bool sunken = state == "pressed" || state == "on";
            cairo_set_line_width(cr, bevel);
            Source(cr, sunken ? Mix(fill, 0xFF000000u, 0.3) : Mix(fill, 0xFFFFFFFFu, 0.6));
            cairo_move_to(cr, 1.5 + r / 2, 1.5);
            cairo_line_to(cr, w - 1.5 - r / 2, 1.5);
            cairo_stroke(cr);
            Source(cr, sunken ? Mix(fill, 0xFFFFFFFFu, 0.4) : Mix(fill, 0xFF000000u, 0.25));
            cairo_move_to(cr, 1.5 + r / 2, h - 1.5);
            cairo_line_to(cr, w - 1.5 - r / 2, h - 1.5);
            cairo_stroke(cr);
            shift = sunken ? 1 : 0;
        }
    } else {
        if (state == "bareaccent")
            ink = look.colours["accent"];
        else if (state == "baremark")
            ink = look.colours["mark"];
    }
    const double inset = bare ? 0 : look.sizes["inset"];
    // "margin=<pixels>" keeps the row that far from the plate's sides (clear of buttons laid over
    // the plate's corners).
    double margin = inset;
    // "zones=@<picture.png>": the alpha of every pixel taken from a picture of the plate's size drawn
    // before (the drag zones of a control the palette draws without alpha).
    std::string zones;
    // "ground" or "ground=<AARRGGBB>": a bare pictogram laid over the palettes' ground or that colour,
    // for an element that copies it unblended.
    std::optional<uint32_t> under;
    std::vector<std::string> items;
    for (size_t i = 4; i < found.words.size(); ++i) {
        const std::string& item = found.words[i];
        if (item == "corners=clear") {
            continue;
        } else if (item == "ground") {
            under = look.colours["ground"];
        } else if (item.rfind("ground=", 0) == 0) {
            char* end = nullptr;
            under = uint32_t(std::strtoul(item.c_str() + 7, &end, 16));
            if (item.size() != 15 || *end != '\0') {
                why = at + "\"ground=<AARRGGBB>\" expected";
                return false;
            }
        } else if (item.rfind("zones=@", 0) == 0) {
            zones = output.substr(0, output.find_last_of('/') + 1) + item.substr(7);
        } else if (item.rfind("margin=", 0) == 0) {
            char* end = nullptr;
            margin = std::strtod(item.c_str() + 7, &end);
            if (end == item.c_str() + 7 || *end != '\0' || margin < 0 || 2 * margin >= w) {
                why = at + "\"margin=<pixels>\" takes less than half the plate's width";
                return false;
            }
        } else {
            items.push_back(item);
        }
    }
    if (bare && under) {
        Source(cr, *under);
        cairo_paint(cr);
    }
    double glyphHeight = std::max(1.0, std::min(h, w) - 2 * inset);
    // A traced picture keeps its own margin: it fills the plate but for its rim.
    double pictureHeight = std::max(1.0, h - 2);
    double textSize = std::max(6.0, std::min(glyphHeight * 0.8, 12.0));
    double gap = std::max(2.0, glyphHeight * 0.2);
    std::vector<std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>> pictures;
    for (const std::string& item : items) {
        if (item[0] != '@')
            continue;
        const std::string file = output.substr(0, output.find_last_of('/') + 1) + item.substr(1);
        cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(picture);
            why = at + file + ": no picture";
            return false;
        }
        pictures.emplace_back(picture, &cairo_surface_destroy);
    }
    // The items' widths at the sizes, false for a glyph the library lacks.
    std::vector<double> widths;
    auto measure = [&]() {
        widths.clear();
        cairo_set_font_size(cr, textSize);
        size_t pictureAt = 0;
        for (const std::string& item : items) {
            if (item[0] == '=') {
                double widest = 0;
                const std::vector<std::string> rows = TextRows(item);
                for (size_t r = 0; r < rows.size(); ++r) {
                    RowFace(cr, r);
                    cairo_text_extents_t extents;
                    cairo_text_extents(cr, rows[r].c_str(), &extents);
                    widest = std::max(widest, extents.x_advance);
                }
                widths.push_back(widest);
            } else if (item[0] == '@') {
                cairo_surface_t* picture = pictures[pictureAt++].get();
                const double side = double(cairo_image_surface_get_height(picture));
                widths.push_back(double(cairo_image_surface_get_width(picture)) * pictureHeight / side);
            } else {
                const auto glyph = library.find(item);
                if (glyph == library.end()) {
                    why = at + "no glyph " + item + " in " + glyphs;
                    return false;
                }
                widths.push_back(GlyphWidth(glyph->second, glyphHeight));
            }
        }
        return true;
    };
    if (!measure())
        return false;
    // A row wider than the room between the margins is drawn smaller, all its items alike.
    const double room = w - 2 * margin;
    double row = gap * double(widths.size() - 1);
    for (const double each : widths)
        row += each;
    if (row > room && row > 0) {
        const double scale = room / row;
        glyphHeight *= scale;
        pictureHeight *= scale;
        textSize *= scale;
        gap *= scale;
        if (!measure())
            return false;
    }
    cairo_set_font_size(cr, textSize);
    double total = 0;
    for (const double each : widths)
        total += each;
    total += gap * double(widths.size() - 1);
    double x = (w - total) / 2 + shift;
    size_t pictureAt = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        const double each = widths[i];
        if (item[0] == '=') {
            // Rows one and a half sizes apart about the middle, each centred in the item's width.
            const std::vector<std::string> rows = TextRows(item);
            Source(cr, ink);
            for (size_t r = 0; r < rows.size(); ++r) {
                RowFace(cr, r);
                cairo_text_extents_t extents;
                cairo_text_extents(cr, rows[r].c_str(), &extents);
                const double middle = h / 2 + (double(r) - double(rows.size() - 1) / 2) * textSize * 1.5;
                cairo_move_to(cr, x + (each - extents.x_advance) / 2,
                    middle - extents.y_bearing - extents.height / 2 + shift);
                cairo_show_text(cr, rows[r].c_str());
            }
        } else if (item[0] == '@') {
            cairo_surface_t* picture = pictures[pictureAt++].get();
            const double scale = pictureHeight / double(cairo_image_surface_get_height(picture));
            cairo_save(cr);
            cairo_translate(cr, x, (h - pictureHeight) / 2 + shift);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else if (!DrawGlyph(cr, library.at(item), x, (h - glyphHeight) / 2 + shift, glyphHeight, ink,
                       look.colours["accent"], face, look.colours["light"], look.sizes["stroke"], why)) {
            why = at + why;
            return false;
        }
        x += each + gap;
    }
    cairo_surface_flush(surface);
    // Cairo keeps premultiplied colours; the resource tool takes them straight.
    SPixels pixels;
    pixels.width = uint32_t(width);
    pixels.height = uint32_t(height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t px = 0; px < width; ++px) {
            const uint32_t p
                = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(px) * 4);
            const uint32_t a = p >> 24;
            uint32_t straight = a << 24;
            if (a != 0)
                for (int shift8 = 0; shift8 < 24; shift8 += 8)
                    straight |= std::min(255u, ((p >> shift8 & 0xFF) * 255 + a / 2) / a) << shift8;
            pixels.argb.push_back(straight);
        }
    if (!zones.empty()) {
        SPixels zoned;
        if (!PngRead(zones, zoned, why)) {
            why = at + why;
            return false;
        }
        if (zoned.width != pixels.width || zoned.height != pixels.height) {
            why = at + zones + ": a picture of the plate's size expected";
            return false;
        }
        // The palette copies such a picture unblended: its colours are laid over the ground first.
        const uint32_t ground = look.colours["ground"];
        for (size_t i = 0; i < pixels.argb.size(); ++i) {
            const uint32_t over
                = Mix(ground, pixels.argb[i] | 0xFF000000u, double(pixels.argb[i] >> 24) / 255);
            pixels.argb[i] = (over & 0x00FFFFFFu) | (zoned.argb[i] & 0xFF000000u);
        }
    }
    return PngWrite(output, pixels, why);
}

void EndPlates()
{
    cairo_debug_reset_static_data();
    FcFini();
}
