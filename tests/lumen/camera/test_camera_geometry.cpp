// The camera object, its display tree and its viewport geometry, without a window.

#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/util/LumSignal.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::DisplayRect;
using lumen::LumCamera;
using lumen::LumG;
using lumen::LumPoint;
using lumen::LumRect;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

using CameraGeometry = lumen::test::CameraTest;

TEST_F(CameraGeometry, ADefaultCameraCoversTheGameAtZoomOne) {
    auto c = runtime::make<LumCamera>();
    EXPECT_EQ(c->width, 1280);
    EXPECT_EQ(c->height, 720);
    EXPECT_EQ(c->zoom, 1.0);
    EXPECT_EQ(c->initialZoom, 1.0);
    EXPECT_EQ(c->scaleX, 1.0);
    EXPECT_EQ(c->scaleY, 1.0);
    // The offset is half the size times the zoom, 1280 / 2 * 1. flashSprite sits at the camera's
    // position plus this offset, which puts its origin at the viewport centre.
    EXPECT_EQ(c->_flashOffset->x, 640);
    EXPECT_EQ(c->_flashOffset->y, 360);
    EXPECT_EQ(c->flashSprite->x, 640);
    EXPECT_EQ(c->flashSprite->y, 360);
    EXPECT_EQ(c->viewOffsetX, 0);
    EXPECT_EQ(c->viewWidth, 1280);
    EXPECT_FALSE(c->pixelPerfectRender);
    // The tree: flashSprite > clip > canvas.
    ASSERT_EQ(c->flashSprite->numChildren(), 1);
    EXPECT_EQ(c->flashSprite->children()[0].get(), c->_scrollRect.get());
    ASSERT_EQ(c->_scrollRect->numChildren(), 1);
    EXPECT_EQ(c->_scrollRect->children()[0].get(), c->canvas.get());
    EXPECT_EQ(c->_scrollRect->get_scrollRect(), (DisplayRect{0, 0, 1280, 720}));
    // The clip is moved back by half the viewport, so the picture's corner lands on the camera's
    // position while scaling and rotation still turn about the centre.
    EXPECT_EQ(c->_scrollRect->x, -640);
}

TEST_F(CameraGeometry, ConstructionArgumentsAndFallbacks) {
    // A width or height of 0 or less means the game's size. The offsets grow with the zoom: 1280 /
    // 2 * 2 = 1280.
    auto zoomed = runtime::make<LumCamera>(10, 20, 0, 0, 2);
    EXPECT_EQ(zoomed->initialZoom, 2);
    EXPECT_EQ(zoomed->zoom, 2);
    EXPECT_EQ(zoomed->_flashOffset->x, 1280);
    EXPECT_EQ(zoomed->_flashOffset->y, 720);
    EXPECT_EQ(zoomed->flashSprite->x, 10 + 1280);
    EXPECT_EQ(zoomed->flashSprite->y, 20 + 720);
    EXPECT_EQ(zoomed->viewOffsetX, 0);  // at its own initial zoom the whole surface shows

    // Each dimension falls back on its own: -1 becomes 1280 while 5 is kept.
    auto narrow = runtime::make<LumCamera>(0, 0, -1, 5);
    EXPECT_EQ(narrow->width, 1280);
    EXPECT_EQ(narrow->height, 5);

    // A camera made without a zoom reads this shared value at construction and keeps it as its
    // initialZoom.
    LumCamera::defaultZoom = 1.5;
    auto byDefault = runtime::make<LumCamera>();
    EXPECT_EQ(byDefault->initialZoom, 1.5);
    EXPECT_EQ(byDefault->zoom, 1.5);
}

TEST_F(CameraGeometry, BlitCamerasDrawIntoABufferAndArePixelPerfect) {
    // Must come before the camera is made, as the constructor decides which display objects exist.
    // In this mode there is a buffer shown through a bitmap, and canvas is null.
    useBlitting();
    auto c = runtime::make<LumCamera>(0, 0, 64, 32);
    EXPECT_TRUE(c->pixelPerfectRender);
    ASSERT_NE(c->buffer.get(), nullptr);
    EXPECT_EQ(c->buffer->width(), 64);
    EXPECT_EQ(c->canvas.get(), nullptr);
    ASSERT_NE(c->_flashBitmap.get(), nullptr);
    EXPECT_EQ(c->_flashBitmap->bitmapData.get(), c->buffer.get());
    EXPECT_EQ(c->_scrollRect->children()[0].get(), c->_flashBitmap.get());

    c->set_antialiasing(true);
    EXPECT_TRUE(c->_flashBitmap->smoothing);

    // A new size reaches the buffers at the next check.
    c->set_width(40);
    EXPECT_EQ(c->buffer->width(), 64);
    c->checkResize();
    EXPECT_EQ(c->buffer->width(), 40);
    EXPECT_EQ(c->_flashRect->width, 40);
    EXPECT_EQ(c->_fill->width(), 40);
    // The bitmap must be pointed at the new buffer, or it would go on showing the old one.
    EXPECT_EQ(c->_flashBitmap->bitmapData.get(), c->buffer.get());
}

TEST_F(CameraGeometry, VisibilityAndAntialiasingOnTheTilePath) {
    auto c = runtime::make<LumCamera>();
    c->set_visible(false);
    EXPECT_FALSE(c->visible);
    EXPECT_FALSE(c->flashSprite->visible);
    c->set_visible(true);
    EXPECT_TRUE(c->flashSprite->visible);
    EXPECT_TRUE(c->set_antialiasing(true));
    EXPECT_TRUE(c->antialiasing);
}

TEST_F(CameraGeometry, DestroyReleasesTheTreeAndLeavesSettersHarmless) {
    auto c = runtime::make<LumCamera>();
    // This extra reference keeps the canvas alive past destroy(), so that its detachment from the
    // tree can be checked.
    Ref<lumen::DisplaySprite> canvas = c->canvas;
    c->destroy();
    EXPECT_EQ(c->flashSprite.get(), nullptr);
    EXPECT_EQ(c->canvas.get(), nullptr);
    EXPECT_EQ(c->_headOfDrawStack.get(), nullptr);
    EXPECT_EQ(canvas->parent(), nullptr);
    EXPECT_FALSE(c->exists);
    // The setters still store their value when flashSprite is gone, so each has to check for null
    // before touching the display tree.
    EXPECT_EQ(c->set_x(5), 5);
    EXPECT_EQ(c->x, 5);
    c->set_visible(false);
    EXPECT_FALSE(c->visible);
    // What scripts may still call on it does no harm.
    auto target = runtime::make<lumen::LumObject>();
    // None of these calls is followed by a check: the test passes if they get through without the
    // canvas, the draw stack or the flash sprite.
    c->follow(target.get());
    c->update(0.1);
    c->snapToTarget();
    auto art = lumen::test::solidArt(2, 2, 0xFFFFFFFF);
    c->copyPixels(art.frame, nullptr, nullptr, *LumPoint::get());
    const double v[] = {0, 0, 1, 0, 0, 1};
    const int32_t i[] = {0, 1, 2};
    // The same six numbers serve as positions and as texture coordinates; nothing is drawn, so
    // their values do not matter.
    c->drawTriangles(art.graphic.get(), v, i, v);
    c->fill(0xFF0000);
    c->drawFX();
}

// Expected geometry for a 1280 by 720 camera with an initial zoom of 1. viewOffsetX and
// viewOffsetWidth are the left and right edges of the visible part, and viewWidth is the distance
// between them.
struct ZoomCase {
    const char* what;
    double zoom;
    double viewOffsetX, viewOffsetWidth, viewWidth, viewOffsetY, viewHeight;
    double canvasX, canvasY, canvasScale;
};

class ZoomTable : public lumen::test::CameraTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomTable, ZoomScalesAboutTheViewportCentre) {
    const ZoomCase& z = GetParam();
    auto c = runtime::make<LumCamera>();
    // Zero means the default zoom, and the setter returns the zoom it applied, not the 0 it was
    // given.
    EXPECT_EQ(c->set_zoom(z.zoom), z.zoom == 0 ? 1.0 : z.zoom);
    // At zoom 2 the visible width is 1280 / 2 = 640, so its left edge is (1280 - 640) / 2 = 320
    // and its right edge 960. At zoom 0.5 the view is 2560 wide and reaches past the viewport,
    // from -640 to 1920.
    EXPECT_DOUBLE_EQ(c->viewOffsetX, z.viewOffsetX);
    EXPECT_DOUBLE_EQ(c->viewOffsetWidth, z.viewOffsetWidth);
    EXPECT_DOUBLE_EQ(c->viewWidth, z.viewWidth);
    EXPECT_DOUBLE_EQ(c->viewOffsetY, z.viewOffsetY);
    EXPECT_DOUBLE_EQ(c->viewHeight, z.viewHeight);
    // The canvas moves by half the size times (1 - zoom) so that the centre stays put: 640 * (1 -
    // 2) = -640, and 640 * (1 - 0.5) = 320.
    EXPECT_DOUBLE_EQ(c->canvas->x, z.canvasX);
    EXPECT_DOUBLE_EQ(c->canvas->y, z.canvasY);
    EXPECT_DOUBLE_EQ(c->canvas->scaleX, z.canvasScale);
    // The clip stays the viewport whatever the zoom.
    EXPECT_EQ(c->_scrollRect->get_scrollRect(), (DisplayRect{0, 0, 1280, 720}));
    EXPECT_EQ(c->_scrollRect->x, -640);
    EXPECT_EQ(c->_scrollRect->y, -360);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, ZoomTable,
    ::testing::Values(ZoomCase{"zero_is_default", 0, 0, 1280, 1280, 0, 720, 0, 0, 1},
                      ZoomCase{"two", 2, 320, 960, 640, 180, 360, -640, -360, 2},
                      ZoomCase{"half", 0.5, -640, 1920, 2560, -360, 1440, 320, 180, 0.5}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraGeometry, SetScaleSetsTheAxesApartAndLeavesZoom) {
    auto c = runtime::make<LumCamera>();
    // The axes are scaled independently, so zoom no longer tells how much is visible: the width
    // halves while the height stays at 720.
    c->setScale(2, 1);
    EXPECT_EQ(c->zoom, 1);
    EXPECT_EQ(c->viewWidth, 640);
    EXPECT_EQ(c->viewHeight, 720);
}

TEST_F(CameraGeometry, BlitZoomBelowTheInitialUsesTheBlitMatrix) {
    useBlitting();
    auto c = runtime::make<LumCamera>();
    // Below the initial zoom more world shows than the plain buffer covers, so the scale goes into
    // the blit matrix and the bitmap stays at 1. Above it, the bitmap itself is scaled.
    c->set_zoom(0.5);
    // The choice between matrix and bitmap scaling is read after checkResize(), which has to
    // follow each zoom change here.
    c->checkResize();
    EXPECT_TRUE(c->_useBlitMatrix);
    EXPECT_EQ(c->_flashBitmap->scaleX, 1);
    c->set_zoom(2);
    c->checkResize();
    EXPECT_FALSE(c->_useBlitMatrix);
    EXPECT_EQ(c->_flashBitmap->scaleX, 2);
    // (400, 200) at zoom 2: less the view offsets (320, 180).
    auto p = LumPoint::get(400, 200);
    // Changes the point in place: 400 - 320 = 80 and 200 - 180 = 20.
    c->transformPoint(p.get());
    EXPECT_EQ(p->x, 80);
    EXPECT_EQ(p->y, 20);
}

TEST_F(CameraGeometry, SizeSettersIgnoreBadAndUnchangedValuesAndSignalChanges) {
    auto c = runtime::make<LumCamera>();
    int resized = 0;
    // The signal belongs to the shared camera list, yet it fires for this camera although it was
    // never added there.
    LumG::cameras->cameraResized->add([&](LumCamera* cam) {
        EXPECT_EQ(cam, c.get());
        ++resized;
    });
    // A rejected width is still returned to the caller, so the return value does not show whether
    // it was stored. Setting the current width again is silent too.
    EXPECT_EQ(c->set_width(0), 0);
    EXPECT_EQ(c->set_width(-5), -5);
    EXPECT_EQ(c->set_width(1280), 1280);
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(c->width, 1280);

    EXPECT_EQ(c->set_width(640), 640);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(c->viewOffsetX, 0);
    EXPECT_EQ(c->viewWidth, 640);
    EXPECT_EQ(c->_flashOffset->x, 320);
    EXPECT_EQ(c->_scrollRect->get_scrollRect(), (DisplayRect{0, 0, 640, 720}));
    EXPECT_EQ(c->_scrollRect->x, -320);
    // Zoom changes raise the resize signal as well, so a listener must not assume that the size
    // differs.
    c->set_zoom(3);
    EXPECT_EQ(resized, 2);
}

TEST_F(CameraGeometry, AResizeFollowsTheStageScaleOnly) {
    auto c = runtime::make<LumCamera>();
    // Stage scale affects what is measured in window pixels, such as the offset 1280 / 2 * 2 =
    // 1280 and the clip. Width, zoom and view offsets are in game units and stay the same.
    LumG::scaleMode->scale->set(2, 2);
    c->onResize();
    EXPECT_EQ(c->totalScaleX, 2);
    EXPECT_EQ(c->_flashOffset->x, 1280);
    EXPECT_EQ(c->_flashOffset->y, 720);
    EXPECT_EQ(c->_scrollRect->get_scrollRect(), (DisplayRect{0, 0, 2560, 1440}));
    EXPECT_EQ(c->_scrollRect->x, -1280);
    EXPECT_EQ(c->_scrollRect->y, -720);
    EXPECT_EQ(c->width, 1280);
    EXPECT_EQ(c->zoom, 1);
    EXPECT_EQ(c->viewOffsetX, 0);
}

TEST_F(CameraGeometry, ContainsPointIsStrictAndReleasesWeakPoints) {
    auto c = runtime::make<LumCamera>();
    const struct {
        double x, y, w;
        bool inside;
    } cases[] = {{0, 0, 0, false}, {0.001, 0.001, 0, true}, {1280, 10, 0, false}, {-10, 10, 10, false},
                 {-10, 10, 10.5, true}};
    for (const auto& k : cases) {
        auto p = LumPoint::weak(k.x, k.y);
        // Read after the point has been taken from the pool, so the rise by one is due to
        // containsPoint() alone. The point must not be used after the call.
        const int32_t before = LumPoint::poolSize();
        EXPECT_EQ(c->containsPoint(p, k.w, 0), k.inside) << k.x << "," << k.y;
        EXPECT_EQ(LumPoint::poolSize(), before + 1);  // handed back either way
    }
    auto r = LumRect::weak(-10, -10, 10, 10);
    const int32_t before = LumRect::poolSize();
    // The rectangle ends at (0, 0), so it shares just the corner with the view. It goes back to
    // its pool even though the answer is no.
    EXPECT_FALSE(c->containsRect(r));  // touching the corner is not overlapping
    EXPECT_EQ(LumRect::poolSize(), before + 1);
}

TEST_F(CameraGeometry, ViewRectAndTransforms) {
    auto c = runtime::make<LumCamera>();
    c->set_zoom(2);
    Ref<LumRect> v = c->getViewRect();
    // The scroll is still 0, so the rectangle's position equals the view offsets.
    EXPECT_EQ(v->x, 320);
    EXPECT_EQ(v->y, 180);
    EXPECT_EQ(v->width, 640);
    EXPECT_EQ(v->height, 360);
    auto mine = LumRect::get();
    // A rectangle passed in is filled and returned itself, which saves taking another from the
    // pool.
    EXPECT_EQ(c->getViewRect(mine).get(), mine.get());

    // On the tile path the camera-space transforms change nothing.
    auto r = LumRect::get(1, 2, 3, 4);
    c->transformRect(r.get());
    EXPECT_EQ(r->x, 1);
    EXPECT_EQ(r->width, 3);

    // An object follows zoom and scroll: scale 2 and (-200 - 640, -100 - 360).
    c->scroll->set(100, 50);
    auto o = runtime::make<lumen::DisplaySprite>();
    // The object's own position, 0, is reduced by the scroll and then scaled: (0 - 100) * 2 =
    // -200. The scaled view offset, 320 * 2 = 640, comes off after that.
    c->transformObject(o.get());
    EXPECT_EQ(o->scaleX, 2);
    EXPECT_EQ(o->x, -840);
    EXPECT_EQ(o->y, -460);
}

// ---- by name ----

TEST_F(CameraGeometry, PropertyWritesRunTheSettersAndFieldWritesDoNot) {
    auto c = runtime::make<LumCamera>();
    const Dynamic d = Dynamic::instance(c.get());

    Reflect::setProperty(d, "zoom", 2.0);
    EXPECT_EQ(c->zoom, 2);
    EXPECT_EQ(c->scaleX, 2);
    EXPECT_EQ(c->viewOffsetX, 320);
    // A field write goes round set_zoom(), so zoom and scaleX now disagree. Scripts that want the
    // picture to change must use the property.
    Reflect::setField(d, "zoom", 3.0);
    EXPECT_EQ(c->zoom, 3);
    EXPECT_EQ(c->scaleX, 2);  // stored only

    Reflect::setProperty(d, "x", 25.0);
    EXPECT_EQ(c->flashSprite->x, 25 + 640);
    Reflect::setField(d, "x", 50.0);
    EXPECT_EQ(c->x, 50);
    EXPECT_EQ(c->flashSprite->x, 25 + 640);

    // The assignment yields the 2 that was given, while the camera stores it limited to 1; read
    // the property back to learn the real value.
    EXPECT_EQ(Reflect::setProperty(d, "alpha", 2.0).toFloat(), 2.0);  // the value given
    EXPECT_EQ(c->alpha, 1.0);
    Reflect::setProperty(d, "alpha", 0.25);
    EXPECT_EQ(c->canvas->alpha, 0.25);
    EXPECT_EQ(Reflect::getProperty(d, "alpha").toFloat(), 0.25);

    Reflect::setProperty(d, "angle", 30.0);
    EXPECT_EQ(c->flashSprite->rotation, 30);
    Reflect::setProperty(d, "width", 640);
    EXPECT_EQ(c->_scrollRect->x, -320);
    Reflect::setProperty(d, "followLerp", 5.0);
    EXPECT_EQ(c->followLerp, 1.0);
}

TEST_F(CameraGeometry, MadeByNameWithPositionalArguments) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.LumCamera");
    ASSERT_NE(cls, nullptr);
    // Width 0 and a null height both select the game's size, and the last argument is the zoom.
    const Dynamic args[] = {10, 20, 0, Dynamic(), 2.0};
    const Dynamic made = runtime::Type::createInstance(cls, args);
    LumCamera* c = made.as<LumCamera>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->x, 10);
    EXPECT_EQ(c->height, 720);
    EXPECT_EQ(c->zoom, 2);
    // The follow styles are one shared value each, reachable by name.
    const runtime::EnumInfo* styles = runtime::Type::resolveEnum("lumen.LumCameraFollowStyle");
    ASSERT_NE(styles, nullptr);
    // Indexes count from 0, so this is the fifth style; moving the constructors around would
    // change it.
    EXPECT_EQ(styles->indexOf("SCREEN_BY_SCREEN"), 4);
    // Both lookups must give equal values, so styles made by name can be compared directly.
    EXPECT_EQ(runtime::Type::createEnum(styles, "TOPDOWN"), runtime::Type::createEnum(styles, "TOPDOWN"));
    // defaultCameras answers a property read only.
    const Dynamic klass = Dynamic::classValue(cls);
    EXPECT_TRUE(Reflect::getProperty(klass, "defaultCameras").isArray());
}

}  // namespace
