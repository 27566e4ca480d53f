/*
 * Draws textured triangles command by command into a bitmap, testing pixel centres against each
 * one. Corners go through the matrix, the bounding box is cut to the bitmap, and every centre
 * inside takes a texel composited over the pixel already there. Commands and triangles run in
 * recorded order, so later ones land on top.
 */
#include "lumen/LumCameraRasterizer.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/BitmapData.hpp"

namespace lumen {

void rasterizeTriangles(platform::BitmapData& target, const DisplayGraphics& graphics, const LumMatrix& m) {
    for (const DisplayGraphics::Command& c : graphics.commands()) {
        const platform::BitmapData* texture = c.batch.texture();
        if (!texture || texture->width() <= 0 || texture->height() <= 0) continue;
        const platform::BatchVertex* v = c.batch.vertices();
        const uint32_t* idx = c.batch.indices();
        for (size_t t = 0; t + 2 < c.batch.indexCount(); t += 3) {
            double px[3], py[3], pu[3], pv[3];
            for (int k = 0; k < 3; ++k) {
                const platform::BatchVertex& p = v[idx[t + size_t(k)]];
                px[k] = m.transformX(p.x, p.y);
                py[k] = m.transformY(p.x, p.y);
                pu[k] = p.u;
                pv[k] = p.v;
            }
            const double area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
            // The weights below are divided by the area, so zero has to be skipped. A NaN or
            // infinite corner also ends here, before its casts to int.
            if (area == 0 || !std::isfinite(area)) continue;
            const int x0 = std::max(0, int(std::floor(std::min({px[0], px[1], px[2]}))));
            const int x1 = std::min(target.width() - 1, int(std::ceil(std::max({px[0], px[1], px[2]}))));
            const int y0 = std::max(0, int(std::floor(std::min({py[0], py[1], py[2]}))));
            const int y1 = std::min(target.height() - 1, int(std::ceil(std::max({py[0], py[1], py[2]}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    // Dividing by the signed area makes inside weights positive for either
                    // winding. Corners (0,0), (4,0), (0,4) have area 16, and centre (0.5, 0.5)
                    // gets weights 0.75, 0.125 and 0.125.
                    const double w0 = ((px[1] - cx) * (py[2] - cy) - (px[2] - cx) * (py[1] - cy)) / area;
                    const double w1 = ((px[2] - cx) * (py[0] - cy) - (px[0] - cx) * (py[2] - cy)) / area;
                    const double w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    double u = w0 * pu[0] + w1 * pu[1] + w2 * pu[2];
                    double tv = w0 * pv[0] + w1 * pv[1] + w2 * pv[2];
                    // Keeps the fractional part: 1.25 becomes 0.25 and -0.25 becomes 0.75.
                    if (c.repeat) {
                        u -= std::floor(u);
                        tv -= std::floor(tv);
                    }
                    // A coordinate of exactly 1 on a texture 4 wide gives 4, which the clamp turns
                    // into the last texel, 3.
                    const int tx = std::clamp(int(u * texture->width()), 0, texture->width() - 1);
                    const int ty = std::clamp(int(tv * texture->height()), 0, texture->height() - 1);
                    target.setPixel32(x, y, platform::compositeOver(texture->getPixel32(tx, ty), target.getPixel32(x, y)));
                }
            }
        }
    }
}

}  // namespace lumen
