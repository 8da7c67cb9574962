#include "platform/GdiPolygon.h"

#include <algorithm>
#include <cmath>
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
        const int32_t top = low->y;
        const int32_t bottom = high->y;
        std::vector<double> crossings;
        for (int32_t y = top; y <= bottom; ++y) {
            const double cy = y + 0.5;
            crossings.clear();
            for (int32_t i = 0; i < count; ++i) {
                const tagPOINT a = points[i];
                const tagPOINT b = points[(i + 1) % count];
                if ((a.y <= cy) == (b.y <= cy))
                    continue;
                crossings.push_back(a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                for (int32_t x = int32_t(std::ceil(crossings[k] - 0.5)); x + 0.5 < crossings[k + 1]; ++x)
                    dc.SetPixelV(x, y, brush->color);
        }
    }
    dc.MoveToEx(points[count - 1].x, points[count - 1].y, nullptr);
    for (int32_t i = 0; i < count; ++i)
        dc.LineTo(points[i].x, points[i].y);
    return true;
}

} // namespace px
