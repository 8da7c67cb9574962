#include "platform/GdiPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace px {

bool PolygonFill(CGdiDC& dc, const tagPOINT* points, int32_t count)
{
    if (!points || count < 2 || dc.Width() <= 0)
        return false;
    const CGdiBrush* brush = dc.Brush();
    if (brush && !brush->hollow) {
        const auto [low, high] = std::minmax_element(
            points, points + count, [](const tagPOINT& a, const tagPOINT& b) { return a.y < b.y; });
        // Only the rows and columns of the clip rectangle, in the points' coordinates, can take a
        // pixel: far points cost no more than near ones.
        const tagRECT clip = dc.DeviceClip();
        const tagPOINT origin = dc.ViewportOrg();
        const int64_t top = std::max<int64_t>(low->y, int64_t(clip.top) - origin.y);
        const int64_t bottom = std::min<int64_t>(high->y, int64_t(clip.bottom) - 1 - origin.y);
        const double left = double(clip.left) - origin.x;
        const double right = double(clip.right) - origin.x;
        std::vector<double> crossings;
        for (int64_t y = top; y <= bottom; ++y) {
            const double cy = double(y) + 0.5;
            crossings.clear();
            for (int32_t i = 0; i < count; ++i) {
                const tagPOINT a = points[i];
                const tagPOINT b = points[(i + 1) % count];
                if ((a.y <= cy) == (b.y <= cy))
                    continue;
                crossings.push_back(a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const double from = std::max(std::ceil(crossings[k] - 0.5), left);
                const double to = std::min(crossings[k + 1], right);
                for (double x = from; x + 0.5 < to; ++x)
                    dc.SetPixelV(int32_t(x), int32_t(y), brush->color);
            }
        }
    }
    dc.MoveToEx(points[count - 1].x, points[count - 1].y, nullptr);
    for (int32_t i = 0; i < count; ++i)
        dc.LineTo(points[i].x, points[i].y);
    return true;
}

} // namespace px
