// The transformed image element: construction, settings, images, geometry, hit tests, the
// high-resolution rip and set-up from 'diel' records.
#include "framework/elements/DiElement.h"

#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SgNavigator.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Draws an image through a pivot, two stretches, one scale and a turn, and keeps the element's
// rectangle fitted around the result. Im2Pr_ maps image pixels to parent coordinates, Pr2Im_ maps
// them back for hit tests, and Affine_ gives the backward mapping as fixed-point numbers from
// local coordinates. Geometry changes end in ResizeAroundIm, which takes its box from ImBoundsPr,
// and that relies on the hull CalcHull left for the current pixels. Colour changes leave the
// rectangle alone and raise m_needsPreparing. Set-up from a record stores the plain settings
// first, then loads the images, and fits the rectangle once at the end.
const float CDiElement::kDeg2Rad = float(3.14159265358979323846 * (1.0 / 180.0));
const float CDiElement::kRad2Deg = float(180.0 / 3.14159265358979323846);
CElRegistrar CDiElement::sregistrar(intptr_t(kCDiElementResType), &CDiElement::RegistryP);

namespace {

// Copies through memcpy, since a record offset into a char buffer need not be aligned for a
// uint32_t.
void FlipAt(char* data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data + at, 4);
    v = PelixByteFlip_(v);
    std::memcpy(data + at, &v, 4);
}

} // namespace

// A NaN fails both comparisons and comes out as lo, so a scale or stretch that is not a number
// becomes 0.01 and Pr2Im_ can still divide by it.
float CDiElement::Clamp_(float v, float lo, float hi)
{
    return v > hi ? hi : (v >= lo ? v : lo);
}

CDiElement::CDiElement(const CElemCreate& create)
    : CElement(create)
{
    // The image location starts at the centre of the given rectangle. The sum is made in double,
    // so two large edges do not overflow int32_t, and halves are kept: left 10 and right 21 give
    // 15.5.
    const CiRect at = create.Location();
    m_imLocation
        = C2Vector(float((double(at.left) + at.right) / 2.0), float((double(at.top) + at.bottom) / 2.0));
}

CDiElement::~CDiElement()
{
    if (IsValid()) {
        static_cast<void>(Hide(0));
        delete m_prep;
        m_prep = nullptr;
        // Must come before the list is reset: ImResetImage asks the list whether it holds the
        // image, and would otherwise delete one that the list has already freed.
        ImResetImage(m_autoDestroy);
        ImResetIxImage(1);
    }
    delete m_mask;
}

bool CDiElement::IsValid() const
{
    // An absent image, prepared image or list counts as valid; one that is present must be valid
    // itself.
    return CElement::IsValid() && (!m_image || m_image->IsValid()) && (!m_prep || m_prep->IsValid())
        && (!m_ixImage || m_ixImage->IsValid());
}

int32_t CDiElement::Physical_(uint8_t invalidate)
{
    return invalidate ? Invalidated_(1) : kErrNone;
}

// With invalidate 0 the rectangle is not refitted either. The new value is stored and the location
// keeps its old size until something calls ResizeAroundIm, so a caller can change several settings
// and fit once.
int32_t CDiElement::Refit_(uint8_t invalidate)
{
    return invalidate ? ResizeAroundIm(1) : kErrNone;
}

int32_t CDiElement::SetImLayer(uint32_t layer, uint8_t invalidate)
{
    if (m_layer == layer)
        return kErrNone;
    m_layer = layer;
    return Physical_(invalidate);
}

// The value is clamped before it is compared, so a gamma of 5 is stored as 1.99 and a second call
// with 5 changes nothing and answers 0. These settings change pixels and not the shape, hence the
// raised m_needsPreparing and no refit.
#define T55_DI_COLOUR_SETTER(Name, field, lo, hi)                                                            \
    int32_t CDiElement::Name(float value, uint8_t invalidate)                                                \
    {                                                                                                        \
        const float v = Clamp_(value, lo, hi);                                                               \
        if (field == v)                                                                                      \
            return kErrNone;                                                                                 \
        field = v;                                                                                           \
        m_needsPreparing = 1;                                                                                \
        return Physical_(invalidate);                                                                        \
    }
T55_DI_COLOUR_SETTER(SetImOpacity, m_opacity, 0.0f, 1.0f)
T55_DI_COLOUR_SETTER(SetImGamma, m_gamma, 0.01f, 1.99f)
T55_DI_COLOUR_SETTER(SetImHueAdj, m_hue, -1.0f, 1.0f)
T55_DI_COLOUR_SETTER(SetImSatAdj, m_saturation, 0.01f, 1.99f)
#undef T55_DI_COLOUR_SETTER

#define T55_DI_SHAPE_SETTER(Name, field)                                                                     \
    int32_t CDiElement::Name(float value, uint8_t invalidate)                                                \
    {                                                                                                        \
        const float v = Clamp_(value, 0.01f, 256.0f);                                                        \
        if (field == v)                                                                                      \
            return kErrNone;                                                                                 \
        field = v;                                                                                           \
        return Refit_(invalidate);                                                                           \
    }
T55_DI_SHAPE_SETTER(SetImScaling, m_scaling)
T55_DI_SHAPE_SETTER(SetImStretchX, m_stretchX)
T55_DI_SHAPE_SETTER(SetImStretchY, m_stretchY)
#undef T55_DI_SHAPE_SETTER

int32_t CDiElement::SetImRotation(float radians, uint8_t invalidate)
{
    // A turn that is not a finite number keeps the element drawable.
    const float v = std::isfinite(radians) ? radians : 0.0f;
    // The angle is kept as given and not reduced to one turn: going from 0 to a full turn counts
    // as a change and refits.
    if (m_rotation == v)
        return kErrNone;
    m_rotation = v;
    return Refit_(invalidate);
}

int32_t CDiElement::SetImRotationDeg(float degrees, uint8_t invalidate)
{
    // 90 degrees become about 1.5708. An infinite or NaN angle stays so through the product and is
    // turned into 0 by SetImRotation.
    return SetImRotation(float(double(degrees) * kDeg2Rad), invalidate);
}

int32_t CDiElement::SetImUseCache(uint8_t on, uint8_t invalidate)
{
    if (m_useCache == on)
        return kErrNone;
    m_useCache = on;
    return Physical_(invalidate);
}

// Affects hit tests and not the drawing, so nothing is redrawn. A threshold of 0 switches the
// pixel test off in ProButton.
int32_t CDiElement::SetImOpacityTest(uint8_t threshold)
{
    m_opacityTest = threshold;
    return kErrNone;
}

// The destructor and ImResetImages pass this flag on as the destroy argument for the image.
// SetImage goes by its own destroyOld argument instead.
int32_t CDiElement::SetImAutoDestroy(uint8_t on)
{
    m_autoDestroy = on;
    return kErrNone;
}

// The pivot in image pixels: a share of the image size plus a fixed offset. A 200 by 100 image
// with relative (0.5, 0.5) and absolute (10, 0) has its pivot at (110, 50). Without an image the
// size counts as 0 and the absolute part alone remains.
C2Vector CDiElement::ImPivLocIm() const
{
    const double w = m_image ? m_image->TotalArea().right : 0;
    const double h = m_image ? m_image->TotalArea().bottom : 0;
    return C2Vector(float(w * m_pivRel.x + m_pivAbs.x), float(h * m_pivRel.y + m_pivAbs.y));
}

// The pivot is moved to the origin, then the stretch, the turn and the scale are applied, and the
// result is set down at the image location. The stretch comes before the turn, so it acts along
// the image's own axes. With pivot (50, 50), scale 2, stretches of 1 and a quarter turn, the pixel
// (60, 50) lands 20 below the image location.
C2Vector CDiElement::Im2Pr_(const C2Vector& p) const
{
    double s = 0.0;
    double c = 1.0;
    CMath::sincos_(double(m_rotation), s, c);
    const C2Vector piv = ImPivLocIm();
    const double x = double(m_stretchX) * (double(p.x) - piv.x);
    const double y = double(m_stretchY) * (double(p.y) - piv.y);
    return C2Vector(float(m_imLocation.x + m_scaling * (x * c - y * s)),
        float(m_imLocation.y + m_scaling * (x * s + y * c)));
}

// Undoes Im2Pr_ in reverse order, so a change to one must be made in the other and in Affine_. In
// the example there, an offset of (0, 20) is divided by 2 to (0, 10), turned back to (10, 0) and
// added to the pivot, which gives (60, 50) again.
C2Vector CDiElement::Pr2Im_(const C2Vector& q) const
{
    double s = 0.0;
    double c = 1.0;
    CMath::sincos_(double(m_rotation), s, c);
    const C2Vector piv = ImPivLocIm();
    const double x = (double(q.x) - m_imLocation.x) / m_scaling;
    const double y = (double(q.y) - m_imLocation.y) / m_scaling;
    return C2Vector(
        float(piv.x + (x * c + y * s) / m_stretchX), float(piv.y + (-x * s + y * c) / m_stretchY));
}

void CDiElement::Affine_(
    int32_t& a11, int32_t& a12, int32_t& a21, int32_t& a22, int32_t& tx, int32_t& ty) const
{
    double s = 0.0;
    double c = 1.0;
    CMath::sincos_(double(m_rotation), s, c);
    const double ksx = double(m_scaling) * m_stretchX;
    const double ksy = double(m_scaling) * m_stretchY;
    // The parent's origin in local coordinates; adding it takes the image location from parent to
    // local coordinates, which the matrix works from.
    const C2iVector o = ParentToLocal(C2iVector(0, 0));
    const double lx = double(m_imLocation.x) + o.x;
    const double ly = double(m_imLocation.y) + o.y;
    const C2Vector piv = ImPivLocIm();
    const double f11 = c / ksx;
    const double f12 = s / ksx;
    const double f21 = -s / ksy;
    const double f22 = c / ksy;
    // 16.16 fixed point: at scale 2 without a turn f11 is 0.5 and a11 is 32768. The clamp comes
    // before the conversion because turning a double outside the int32_t range into an integer is
    // undefined.
    const auto fixed
        = [](double v) { return int32_t(std::clamp(std::trunc(v * 65536.0), -2147483648.0, 2147483647.0)); };
    a11 = fixed(f11);
    a12 = fixed(f12);
    a21 = fixed(f21);
    a22 = fixed(f22);
    // The translation is chosen so that the image location maps onto the pivot: at (lx, ly) the
    // matrix terms cancel and piv is left.
    tx = fixed(piv.x - (f11 * lx + f12 * ly));
    ty = fixed(piv.y - (f21 * lx + f22 * ly));
}

// Finds how far a diagonal cut can move in from each corner before it meets a pixel that is not
// fully transparent, in the order top left, top right, bottom left, bottom right. In a 10 by 10
// image whose one visible pixel is (3, 2) the cuts are 5, 8, 10 and 13. It has to run again
// whenever the pixels or the image change.
int32_t CDiElement::CalcHull()
{
    std::fill(m_hull, m_hull + 4, 0);
    if (!m_image)
        return kErrNone;
    // Declared before the navigator, so it is destroyed after it.
    const CImStSaver saver(m_image, C2iVector(0, 0), true);
    const CiRect total = m_image->TotalArea();
    CImNavigator nav(m_image, &total);
    // The zeros set at the start remain on this path, and with them ImBoundsPr works from the full
    // image rectangle.
    if (!nav.IsValid())
        return kErrMemory;
    // A start value for the minimum. An image without a visible pixel keeps 65535 in all four
    // cuts.
    std::fill(m_hull, m_hull + 4, 0xFFFF);
    const int32_t w = total.right;
    const int32_t h = total.bottom;
    for (int32_t y = 0; y < h; ++y) {
        const CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = 0; x < w; ++x) {
            if (row[x].A_() == 0)
                continue;
            m_hull[0] = std::min(m_hull[0], x + y);
            m_hull[1] = std::min(m_hull[1], (w - 1 - x) + y);
            m_hull[2] = std::min(m_hull[2], x + (h - 1 - y));
            m_hull[3] = std::min(m_hull[3], (w - 1 - x) + (h - 1 - y));
        }
    }
    return kErrNone;
}

// Maps the corners of the image's octagon, and not just those of its rectangle, so a turned image
// with transparent corners gets a tighter box. CalcHull must have run for the current image.
// Without an image the box is empty and lies at the image location.
CRect CDiElement::ImBoundsPr() const
{
    if (!m_image)
        return CRect(m_imLocation.y, m_imLocation.x, m_imLocation.y, m_imLocation.x);
    // The corners are positions of the last pixels and not of the edges behind them, hence the -
    // 1. The missing unit is added to the bottom and right after the mapping.
    const double wm = m_image->TotalArea().right - 1;
    const double hm = m_image->TotalArea().bottom - 1;
    const double h0 = m_hull[0];
    const double h1 = m_hull[1];
    const double h2 = m_hull[2];
    const double h3 = m_hull[3];
    // Corners of the octagon, two per corner cut: top edge (h0, 0) .. (wm - h1, 0), and so on.
    C2Vector c[8] = {C2Vector(float(wm - h3), float(hm)), C2Vector(float(wm), float(hm - h3)),
        C2Vector(float(wm - h1), 0.0f), C2Vector(float(wm), float(h1)), C2Vector(float(h2), float(hm)),
        C2Vector(0.0f, float(hm - h2)), C2Vector(float(h0), 0.0f), C2Vector(0.0f, float(h0))};
    // Cuts that overlap on one edge meet where their lines x + y = h0 and so on cross.
    if (wm - h1 < h0) {
        // Top edge: x + y = h0 and (wm - x) + y = h1.
        const C2Vector p(float((h0 - h1 + wm) / 2), float((h0 + h1 - wm) / 2));
        // Both ends of the vanished edge move to the crossing. With the cuts 5, 8, 10 and 13 of
        // the 10 by 10 example, wm is 9 and 9 - 8 is below 5, so p is ((5 - 8 + 9) / 2, (5 + 8 -
        // 9) / 2) = (3, 2), the visible pixel itself. The other three edges lead to the same
        // point.
        c[2] = p;
        c[6] = p;
    }
    if (hm - h2 < h0) {
        // Left edge: x + y = h0 and x + (hm - y) = h2.
        const C2Vector p(float((h0 + h2 - hm) / 2), float((h0 - h2 + hm) / 2));
        c[5] = p;
        c[7] = p;
    }
    if (wm - h3 < h2) {
        // Bottom edge: x + (hm - y) = h2 and (wm - x) + (hm - y) = h3.
        const C2Vector p(float((h2 - h3 + wm) / 2), float(hm - (h2 + h3 - wm) / 2));
        c[0] = p;
        c[4] = p;
    }
    if (hm - h3 < h1) {
        // Right edge: (wm - x) + y = h1 and (wm - x) + (hm - y) = h3.
        const C2Vector p(float(wm - (h1 + h3 - hm) / 2), float((h1 - h3 + hm) / 2));
        c[1] = p;
        c[3] = p;
    }
    // Starts inside out, so that a corner within these limits replaces all four sides.
    CRect b(65535.0f, 65535.0f, -65535.0f, -65535.0f);
    for (const C2Vector& corner : c) {
        const C2Vector q = Im2Pr_(corner);
        b.top = std::min(b.top, q.y);
        b.left = std::min(b.left, q.x);
        // At scale 1 without a turn a 100 pixel wide image has its last corner at 99, and this
        // makes the box 100 wide.
        b.bottom = std::max(b.bottom, q.y + 1.0f);
        b.right = std::max(b.right, q.x + 1.0f);
    }
    return b;
}

// Called after the move, with the physical location taken before it. Overlapping rectangles are
// redrawn as one union; separate ones are redrawn singly, so the space between them is left alone.
void CDiElement::InvalidateBoth_(const CiRect& oldPh)
{
    const CiRect ph = PhLocation();
    if (CiRect::Intersection(oldPh, ph).NotEmpty()) {
        static_cast<void>(InvalidatedPr(CiRect::Union(oldPh, ph), 1));
    } else {
        static_cast<void>(InvalidatedPr(oldPh, 1));
        static_cast<void>(InvalidatedPr(ph, 1));
    }
}

int32_t CDiElement::ResizeAroundIm(uint8_t invalidate)
{
    if (!m_image)
        return kErrNone;
    // Has to be read before SetLocation, or the area the image leaves would not be redrawn.
    const CiRect oldPh = PhLocation();
    const CRect b = ImBoundsPr();
    // Keeps the conversion to int32_t defined, and leaves room to subtract two edges: the widest
    // span is 2000000000, which still fits.
    const auto bound = [](float v) { return int32_t(std::clamp(double(v), -1e9, 1e9)); };
    // Rounded outwards so that partly covered pixels lie inside: 10.3 .. 20.2 becomes 10 .. 21. No
    // redraw is asked for here, since InvalidateBoth_ covers the old and the new place together.
    static_cast<void>(SetLocation(CiRect(bound(std::floor(b.top)), bound(std::floor(b.left)),
                                      bound(std::ceil(b.bottom)), bound(std::ceil(b.right))),
        0));
    if (invalidate)
        InvalidateBoth_(oldPh);
    return kErrNone;
}

// With move set the image location stays and the drawing shifts until the new pivot lies on it.
// Without it the drawing stays and the image location goes to the new pivot.
int32_t CDiElement::SetImPivot(
    const C2Vector& relative, const C2Vector& absolute, uint8_t move, uint8_t invalidate)
{
    if (!move && m_image) {
        // Where the new pivot lies under the old mapping: the image location moves there, so the
        // drawing stays.
        const double w = m_image->TotalArea().right;
        const double h = m_image->TotalArea().bottom;
        const C2Vector next(float(w * relative.x + absolute.x), float(h * relative.y + absolute.y));
        // Needs the old pivot, so it comes before the fields are stored. For a 100 by 100 image
        // with pivot (0, 0) at (20, 20), scale 2 and no turn, a relative pivot of (0.5, 0.5) gives
        // a shift of (100, 100). The image location becomes (120, 120), and pixel (0, 0) still
        // maps to 120 - 2 * 50 = 20.
        const C2Vector shift = Im2Pr_(next) - Im2Pr_(ImPivLocIm());
        m_imLocation = m_imLocation + shift;
    }
    m_pivRel = relative;
    m_pivAbs = absolute;
    if (!move && !m_image)
        return kErrNone;
    return ResizeAroundIm(invalidate);
}

// The parent point is turned into an image point under the old pivot and stored wholly as the
// absolute part, so this pivot does not follow the size of a later image.
int32_t CDiElement::SetImPivotPr(const C2iVector& point, uint8_t move, uint8_t invalidate)
{
    return SetImPivot(
        C2Vector(0.0f, 0.0f), Pr2Im_(C2Vector(float(point.x), float(point.y))), move, invalidate);
}

int32_t CDiElement::SetImLocation(const C2Vector& location, uint8_t invalidate)
{
    m_imLocation = location;
    return ResizeAroundIm(invalidate);
}

// Moves the rectangle as it is, without a new fit, and redraws both places whatever the second
// argument is.
int32_t CDiElement::OffsetImLocation(const C2iVector& delta, uint8_t)
{
    const CiRect oldPh = PhLocation();
    CiRect moved = Location();
    moved.Offset(delta);
    static_cast<void>(SetLocation(moved, 0));
    // The shift is measured from the physical location and not taken from delta, so the image
    // location follows the distance the element really moved.
    const C2iVector change = PhLocation().TopLeft() - oldPh.TopLeft();
    m_imLocation = m_imLocation + C2Vector(float(change.x), float(change.y));
    InvalidateBoth_(oldPh);
    return kErrNone;
}

int32_t CDiElement::OffsetImLocation(const C2Vector& delta, uint8_t invalidate)
{
    // A whole-number move leaves the fractions of the edges as they are, so the rectangle keeps
    // its size and can simply be shifted. A fractional one can round differently and needs a new
    // fit. NaN and infinity fail these tests, and the limit keeps the conversion to int32_t
    // defined.
    if (std::trunc(delta.x) == delta.x && std::trunc(delta.y) == delta.y && std::fabs(delta.x) < 1e9f
        && std::fabs(delta.y) < 1e9f)
        return OffsetImLocation(C2iVector(int32_t(delta.x), int32_t(delta.y)), invalidate);
    m_imLocation = m_imLocation + delta;
    return ResizeAroundIm(1);
}

int32_t CDiElement::InvalidatedIm()
{
    return m_image && Visible() ? Invalidated_(1) : kErrNone;
}

// For pixels changed in place: the hull is measured again, but the rectangle is not refitted here.
// When the hull cannot be measured, its error is answered and nothing is redrawn.
int32_t CDiElement::ImChanged(uint8_t invalidate)
{
    if (const int32_t r = CalcHull(); r != kErrNone)
        return r;
    return invalidate && m_image && Visible() ? Invalidated_(1) : kErrNone;
}

// Null is accepted and leaves the element without an image. With destroyOld 0 the old image is
// only let go of, and freeing it is then up to whoever else holds it. The rectangle is not fitted
// to the new image; that takes a call of ResizeAroundIm.
int32_t CDiElement::SetImage(CImage* image, uint8_t shared, uint8_t destroyOld, uint8_t invalidate)
{
    if (image == m_image)
        return kErrNone;
    // The mask is read at the image's own pixel positions, so it cannot outlast the image it was
    // made for.
    delete m_mask;
    m_mask = nullptr;
    if (destroyOld)
        ImResetImage(1);
    m_image = image;
    m_shared = shared;
    m_needsPreparing = 1;
    // A failure is not passed on: the cuts are then 0 and the bounds use the full image rectangle.
    static_cast<void>(CalcHull());
    return invalidate && Visible() && image ? Invalidated_(1) : kErrNone;
}

namespace {

int32_t LoadImage(CImage*& image, CResourceEnv& env, const CImResRef& ref, uint8_t shared, uint8_t asResource)
{
    image = nullptr;
    const CImCreation creation(&env);
    const CImParms parms(true, ref);
    // Shared wins when both flags are set.
    if (shared)
        return LoadSharedImage(image, creation, parms);
    if (asResource)
        return CreateImageResource(image, creation, parms);
    return CreateImage(image, creation, parms);
}

} // namespace

int32_t CDiElement::SetImage(CResourceEnv& env, int32_t number, uint8_t shared, uint8_t asResource,
    uint8_t destroyOld, uint8_t invalidate)
{
    CImage* image = nullptr;
    // The new image is loaded before the old one is touched, so after an error the element still
    // shows what it had.
    if (const int32_t r = LoadImage(image, env, CImResRef(number, true), shared, asResource); r != kErrNone)
        return r;
    return SetImage(image, shared, destroyOld, invalidate);
}

int32_t CDiElement::SetImage(CResourceEnv& env, const char* name, uint8_t shared, uint8_t asResource,
    uint8_t destroyOld, uint8_t invalidate)
{
    CImage* image = nullptr;
    if (const int32_t r = LoadImage(image, env, CImResRef(name, true), shared, asResource); r != kErrNone)
        return r;
    return SetImage(image, shared, destroyOld, invalidate);
}

int32_t CDiElement::SetImage(uint32_t index, uint8_t destroyOld, uint8_t invalidate)
{
    if (!m_ixImage)
        return kErrStatus;
    uint8_t shared = 0;
    uint8_t local = 0;
    // The list tells whether the entry is shared, and that is kept in m_shared. The old image may
    // come from the same list; ImResetImage spares it then.
    CImage* image = m_ixImage->Image(index, shared, local);
    return SetImage(image, shared, destroyOld, invalidate);
}

int32_t CDiElement::SetImage(uint8_t destroyOld, uint8_t invalidate)
{
    if (!m_ixImage)
        return kErrStatus;
    uint8_t shared = 0;
    uint8_t local = 0;
    CImage* image = m_ixImage->Image(shared, local);
    return SetImage(image, shared, destroyOld, invalidate);
}

int32_t CDiElement::SetIxImage(CIxImage* list, uint8_t destroyOld)
{
    // Setting the list that is already held must not delete it, hence the comparison.
    if (list != m_ixImage)
        ImResetIxImage(destroyOld);
    m_ixImage = list;
    return kErrNone;
}

int32_t CDiElement::SetIxImage(CResourceEnv& env, int32_t number, uint32_t index, uint8_t destroyOld)
{
    CIxImage* list = nullptr;
    if (PoolCreate(list, env, number, index) != kErrNone)
        return kErrMemory;
    // The list object can exist and still carry an error from its construction. No element holds
    // it yet, so it is deleted here, and the current list stays in place.
    if (const int32_t r = list->Result(); r != kErrNone) {
        delete list;
        return r;
    }
    return SetIxImage(list, destroyOld);
}

int32_t CDiElement::SetIxImage(CResourceEnv& env, const char* name, uint32_t index, uint8_t destroyOld)
{
    CIxImage* list = nullptr;
    if (PoolCreate(list, env, name, index) != kErrNone)
        return kErrMemory;
    if (const int32_t r = list->Result(); r != kErrNone) {
        delete list;
        return r;
    }
    return SetIxImage(list, destroyOld);
}

// With destroy 0 the pointer is only dropped. Otherwise there are three cases: an image found in
// the list is left to it, a shared one has its reference released, and the rest are deleted. The
// list must therefore still be there when this runs.
void CDiElement::ImResetImage(uint8_t destroy)
{
    if (destroy && m_image) {
        // An image the indexed image holds is the list's to free.
        uint8_t shared = 0;
        uint8_t local = 0;
        bool listed = false;
        // Without a list the loop does not run, so the image counts as the element's own.
        for (uint32_t i = 0; m_ixImage && i < m_ixImage->Entries() && !listed; ++i)
            listed = m_ixImage->Image(i, shared, local) == m_image;
        if (!listed) {
            if (m_shared) {
                CSubscriber* object = m_image;
                static_cast<void>(ReleaseSharedResource(object));
            } else {
                delete m_image;
            }
        }
    }
    m_image = nullptr;
    m_shared = 0;
}

void CDiElement::ImResetIxImage(uint8_t destroy)
{
    if (destroy)
        delete m_ixImage;
    m_ixImage = nullptr;
}

void CDiElement::ImResetImages()
{
    if (!IsValid())
        return;
    delete m_prep;
    m_prep = nullptr;
    // The image goes by the auto-destroy flag, while the list is deleted in either case. The image
    // comes first because its reset consults the list.
    ImResetImage(m_autoDestroy);
    ImResetIxImage(1);
}

bool CDiElement::TranslateLocation(const C2iVector& local, C2iVector& image) const
{
    // Answers true without an image and leaves the output untouched, so a caller that reads pixels
    // has to test for the image itself, as TestOpacity does.
    if (!m_image)
        return true;
    const C2iVector parent = LocalToParent(local);
    const C2Vector p = Pr2Im_(C2Vector(float(parent.x), float(parent.y)));
    // Written as a negated test so that NaN fails too, and placed before the conversion to
    // int32_t, which is undefined for values out of range.
    if (!(std::fabs(p.x) < 1e9f && std::fabs(p.y) < 1e9f))
        return false;
    image = C2iVector(int32_t(std::trunc(p.x)), int32_t(std::trunc(p.y)));
    const CiRect total = m_image->TotalArea();
    return image.x >= 0 && image.x < total.right && image.y >= 0 && image.y < total.bottom;
}

// The threshold is m_opacityTest and not the second argument. A point outside the image, or a
// navigator that cannot be made, counts as a miss.
bool CDiElement::TestOpacity(const C2iVector& local, uint8_t) const
{
    C2iVector at;
    if (!m_image || !TranslateLocation(local, at))
        return false;
    {
        const CImStSaver saver(m_image, C2iVector(0, 0), false);
        const CiRect total = m_image->TotalArea();
        CImNavigator nav(m_image, &total);
        if (!nav.IsValid())
            return false;
        // The threshold itself passes: at 128 an alpha of 127 misses and 128 hits.
        if (nav.Row(uint32_t(at.y))[at.x].A_() < m_opacityTest)
            return false;
    }
    if (m_mask) {
        const CiRect total = m_mask->TotalArea();
        CSgNavigatorT<uint8_t> nav(m_mask, &total);
        if (!nav.IsValid())
            return false;
        // The mask has to agree as well. It is read at the image position found above, so it must
        // cover the image's whole area.
        if (*nav.AtAbs(uint32_t(at.x), uint32_t(at.y)) < m_opacityTest)
            return false;
    }
    return true;
}

int32_t CDiElement::ProButton(uint8_t& accept, const C2iVector& point, CPlatformData& data)
{
    if (const int32_t r = CElement::ProButton(accept, point, data); r != kErrNone)
        return r;
    // The pixel test can take back the base class's acceptance but not grant one. At threshold 0
    // the base decision stands.
    if (accept && m_opacityTest != 0)
        accept = TestOpacity(ParentToLocal(point), m_opacityTest) ? 1 : 0;
    return kErrNone;
}

int32_t CDiElement::Render(uint32_t layer, CImage* target)
{
    if (const int32_t r = CElement::Render(layer, target); r != kErrNone)
        return r;
    return ImRendering(layer, target);
}

// Draws the high-resolution image through the normal ImRendering by lending the element other
// field values for one pass. Nothing is redrawn on the element's behalf, and the result of the
// pass is answered after the fields are back.
int32_t CDiElement::HiResRip(CImage* hiRes, CImage* target, float factor, uint8_t merge)
{
    if (!hiRes || !target || !m_image)
        return kErrParam;
    // Every field of the element as it is; put back at the end.
    CImage* const image = m_image;
    CImage* const prep = m_prep;
    CIxImage* const ixImage = m_ixImage;
    int32_t hull[4];
    std::copy(m_hull, m_hull + 4, hull);
    const C2Vector pivAbs = m_pivAbs;
    const C2Vector imLocation = m_imLocation;
    const float scaling = m_scaling;
    const uint8_t useCache = m_useCache;
    const uint8_t shared = m_shared;
    const uint8_t needsPreparing = m_needsPreparing;
    const uint8_t mergeFlag = m_merge;
    const CiRect location = Location();

    const double w = image->TotalArea().right;
    const double hw = hiRes->TotalArea().right;
    // From here until the fields are put back there must be no early return: the element would
    // keep pointing at the caller's image, and its own image, prepared image and list would be
    // lost.
    m_image = hiRes;
    m_prep = nullptr;
    m_ixImage = nullptr;
    // The saved cuts were measured on the other image and do not fit this one. Zeros take its full
    // rectangle without a scan.
    std::fill(m_hull, m_hull + 4, 0);
    m_useCache = 0;
    m_shared = 0;
    m_needsPreparing = 1;
    m_pivAbs = C2Vector(pivAbs.x * factor, pivAbs.y * factor);
    m_imLocation = C2Vector(imLocation.x * factor, imLocation.y * factor);
    // Makes the image as wide as the normal one times factor. For a 100 pixel image ripped from a
    // 400 pixel one at scaling 1 and factor 2 this is 100 / 400 * 1 * 2 = 0.5, and 400 * 0.5 =
    // 200.
    m_scaling = hw > 0 ? float(w / hw * scaling * factor) : scaling;
    const CRect b = ImBoundsPr();
    const auto bound = [](float v) { return int32_t(std::clamp(double(v), -1e9, 1e9)); };
    const CiRect ripped(bound(std::floor(b.top)), bound(std::floor(b.left)), bound(std::ceil(b.bottom)),
        bound(std::ceil(b.right)));
    static_cast<void>(SetLocation_d(0, ripped, 0));
    m_merge = merge;
    int32_t r = kErrNone;
    {
        const C2iVector origin = target->LogicalOrigin();
        const CiRect area = target->ActiveArea();
        target->SetLogicalOrigin(C2iVector(-ripped.left, -ripped.top));
        target->SetLogicalActiveArea(ParentToLocal(ripped));
        // The error is held in r, since the target's origin and area and the element's fields must
        // be put back after a failure too.
        r = ImRendering(m_layer, target);
        target->SetLogicalOrigin(origin);
        target->SetActiveArea(area);
    }
    // Frees what the pass itself prepared; the saved pointer is put back only after this.
    delete m_prep;
    m_image = image;
    m_prep = prep;
    m_ixImage = ixImage;
    std::copy(hull, hull + 4, m_hull);
    m_pivAbs = pivAbs;
    m_imLocation = imLocation;
    m_scaling = scaling;
    m_useCache = useCache;
    m_shared = shared;
    m_needsPreparing = needsPreparing;
    m_merge = mergeFlag;
    static_cast<void>(SetLocation_d(0, location, 0));
    return r;
}

void CDiElement::Flip(char* record)
{
    // Lists the offsets of the four-byte numbers; names and single bytes stay as they are in the
    // file. A number added to the record must be added here too, or it is read in the wrong byte
    // order.
    for (const uint32_t at :
        {24u, 60u, 96u, 100u, 136u, 140u, 144u, 148u, 152u, 156u, 160u, 164u, 168u, 176u})
        FlipAt(record, at);
}

bool CDiElement::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return CElementRecord::KindStorageP(block, message, arg, kCDiElementResType, kRecordSize, &Flip);
}

int32_t CDiElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    // Comes first because the image location below is taken from the location the base class sets
    // up.
    if (const int32_t r = CElement::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    const CResRef ref = name ? CResRef(kCDiElementResType, name) : CResRef(kCDiElementResType, number);
    std::vector<char> bytes;
    CElementRecord::SOwnRef own;
    own.number = number;
    own.name = name ? name : "";
    // A missing 'diel' record is no error: the element keeps its present settings and has no image
    // from here. Other errors are passed on.
    if (const int32_t r = CElementRecord::ReadResource(*env, ref, kRecordSize, &StorageP, bytes, own);
        r != kErrNone)
        return r == kErrNotFound ? kErrNone : r;
    const char* rec = bytes.data();
    const auto word = [rec](uint32_t at) { return CElementRecord::Word(rec, at); };
    const auto real = [rec](uint32_t at) { return CElementRecord::Float(rec, at); };
    const auto flags = uint32_t(word(kRecFlags));
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };

    m_layer = uint32_t(word(kRecLayer));
    // Passing move 0 makes this a plain store while there is no image yet. A value that is not
    // finite becomes 0.
    static_cast<void>(SetImPivot(C2Vector(finite(real(kRecPivRel)), finite(real(kRecPivRel + 4))),
        C2Vector(finite(real(kRecPivAbs)), finite(real(kRecPivAbs + 4))), 0, 0));
    const CiRect at = Location();
    // Overwrites whatever SetImPivot did to the image location: the record holds none, so the
    // centre of the element's rectangle is used.
    m_imLocation
        = C2Vector(float((double(at.left) + at.right) / 2.0), float((double(at.top) + at.bottom) / 2.0));
    // Written straight to the fields with the setters' limits, so that no step redraws or refits
    // while the set-up is half done.
    m_opacity = Clamp_(real(kRecOpacity), 0.0f, 1.0f);
    m_gamma = Clamp_(real(kRecGamma), 0.01f, 1.99f);
    m_scaling = Clamp_(real(kRecScaling), 0.01f, 256.0f);
    m_rotation = finite(real(kRecRotation));
    m_stretchX = 1.0f;
    m_stretchY = 1.0f;
    m_opacityTest = uint8_t(rec[kRecOpacityTest]);
    m_useCache = (flags & kFlagUseCache) ? 1 : 0;
    m_autoDestroy = (flags & kFlagAutoDestroy) ? 1 : 0;

    const bool byName = (flags & kFlagByName) != 0;
    const bool ownRef = (flags & kFlagOwnReference) != 0;
    // With the own-reference flag the images are looked up under the element's own number or name
    // instead of those in the record.
    const auto pick = [&](uint32_t numberAt, uint32_t nameAt, int32_t& n, std::string& text) {
        n = ownRef ? own.number : word(numberAt);
        text = ownRef ? own.name : CElementRecord::Text(rec, nameAt, kRecNameBytes);
    };
    // What this setup loaded is freed again when a later step fails, whatever the record's
    // auto-destroy flag says: nobody else holds it.
    const auto failed = [this](int32_t r) {
        ImResetImage(1);
        ImResetIxImage(1);
        return r;
    };
    if (flags & kFlagImage) {
        int32_t n = 0;
        std::string text;
        pick(kRecImage, kRecImageName, n, text);
        const uint8_t shared = (flags & kFlagShared) ? 1 : 0;
        const uint8_t asResource = (flags & kFlagAsResource) ? 1 : 0;
        const int32_t r = byName ? SetImage(*env, text.c_str(), shared, asResource, 1, 0)
                                 : SetImage(*env, n, shared, asResource, 1, 0);
        // Returns without the clean-up below, as this set-up has loaded nothing yet.
        if (r != kErrNone)
            return r;
    }
    if (flags & kFlagIxImage) {
        int32_t n = 0;
        std::string text;
        pick(kRecIxImage, kRecIxImageName, n, text);
        const auto index = uint32_t(word(kRecIxIndex));
        const int32_t r = byName ? SetIxImage(*env, text.c_str(), index, 1) : SetIxImage(*env, n, index, 1);
        if (r != kErrNone)
            return failed(r);
    }
    if (flags & kFlagFromIx) {
        if (!m_ixImage)
            return failed(kErrStatus);
        // The casts pick the overload that takes the list's current entry. The 1 frees an image
        // loaded directly above, unless the list holds it as well.
        if (const int32_t r = SetImage(uint8_t(1), uint8_t(0)); r != kErrNone)
            return failed(r);
    }
    // Fitted last, when image, pivot, scale and turn are all known. Without an image the location
    // from the base record stays.
    if (const int32_t r = ResizeAroundIm(0); r != kErrNone)
        return failed(r);
    return kErrNone;
}

int32_t CDiElement::CreateFromRes(CDiElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CDiElement::CreateFromRes(CDiElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

int32_t CDiElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    // The identity handed in is not looked at; the code given here has to match the one sregistrar
    // is made with.
    return elementkind::RegistryP<CDiElement>(parms, kCDiElementResType);
}

int32_t CDiElement::FindByPathName(const char* path, CDiElement*& found)
{
    return elementkind::FindByPathName(*this, path, found);
}
