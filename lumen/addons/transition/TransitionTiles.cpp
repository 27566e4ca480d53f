/*
 * Hides or reveals a region with a grid of tiles whose staggered delays make the change travel as
 * a wave. The constructor lays the grid out once from the settings, start and setStatus hand a
 * status to the base effect and then to the tiles, and update polls the tiles until they rest,
 * then calls delayThenFinish. The polling depends on _started and _endStatus, which come from
 * outside this class, so update does no more than update the group while _started is false.
 */
#include "lumen/addons/transition/TransitionTiles.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/addons/transition/LumTransitionSprite.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {
constexpr int32_t kDefaultTile = 32;
constexpr int32_t kDefaultFrameRate = 40;

// An entry of the tile-data record, null when absent or when the data is no record.
Dynamic entry(const Dynamic& record, const char* name) {
    return record.isRecord() ? record.rec().get(name) : Dynamic();
}

// The grid step along one axis: a missing or non-positive size lays tiles out 32 apart.
int32_t gridStep(const Dynamic& size) {
    const int32_t v = size.isNull() ? 0 : size.toInt();
    return v > 0 ? v : kDefaultTile;
}

// Walks by index and reads the list and its size again on every pass, so a callback that changes
// the group or drops its list leaves no stale iterator behind. Null entries and sprites of another
// type are skipped.
template <class F>
void forEachTile(LumSpriteGroup* tiles, F&& f) {
    if (!tiles || !tiles->_sprites) return;
    for (size_t i = 0; tiles->_sprites && i < tiles->_sprites->size(); ++i)
        if (auto* tile = dynamic_cast<LumTransitionSprite*>((*tiles->_sprites)[i].get())) f(*tile);
}
}  // namespace

TransitionTiles::TransitionTiles(TransitionData* data) : TransitionEffect(data) {
    _grpSprites = runtime::make<LumSpriteGroup>(0, 0, 0);
    if (data) {
        if (data->tileData.isNull())
            data->tileData = Dynamic::record({{"asset", Dynamic()}, {"width", kDefaultTile}, {"height", kDefaultTile}});
        const Dynamic& tileData = data->tileData;
        const Dynamic width = entry(tileData, "width"), height = entry(tileData, "height");
        // The steps are forced positive because they divide the region below. The frame sizes
        // further down are passed on as given, so a width of 0 means a step of 32 but a frame
        // width of 0.
        const int32_t w = gridStep(width), h = gridStep(height);
        const Ref<LumRect> r = data->region ? data->region : runtime::make<LumRect>();
        // Rounded up so that a partial tile still covers the edge: a width of 100 with a step of
        // 32 gives 4 columns, 128 wide.
        const int32_t cols = int32_t(std::ceil(r->width / w));
        const int32_t rows = int32_t(std::ceil(r->height / h));
        // The 1 keeps the divisor from being zero when the region is empty. With a duration of 1,
        // 10 columns, 5 rows and direction (1, 0), the unit is 0.1: column 9 waits 0.9 and the
        // tiles of one column change together.
        const double unit = data->duration / std::max({cols, rows, 1});
        const double dirX = data->direction ? data->direction->x : 0;
        const double dirY = data->direction ? data->direction->y : 0;
        const double dx = unit * std::abs(dirX), dy = unit * std::abs(dirY);

        int32_t x0 = int32_t(r->x), y0 = int32_t(r->y), stepX = w, stepY = h;
        // A negative direction lays tiles from the far edge backwards, so index 0, which has the
        // shortest delay, sits there. For x 0, width 100 and step 32 the columns start at 68, 36,
        // 4 and -28.
        if (dirX < 0) stepX = -w, x0 += int32_t(r->width - w);
        if (dirY < 0) stepY = -h, y0 += int32_t(r->height - h);

        const Dynamic rate = entry(tileData, "frameRate");
        const int32_t frameRate = rate.isNull() ? kDefaultFrameRate : rate.toInt();
        const Dynamic asset = entry(tileData, "asset");
        // Absent sizes fall to the tile's own defaults.
        const int32_t frameW = width.isNull() ? kDefaultTile : width.toInt();
        const int32_t frameH = height.isNull() ? kDefaultTile : height.toInt();
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < cols; ++j) {
                auto tile = runtime::make<LumTransitionSprite>(x0 + j * stepX, y0 + i * stepY, i * dy + j * dx, asset,
                                                               frameW, frameH, frameRate);
                tile->set_color(data->color);
                tile->scrollFactor.set(0, 0);
                _grpSprites->add(tile.get());
            }
    }
    add(_grpSprites.get());
}

TransitionTiles::~TransitionTiles() = default;

void TransitionTiles::start(int32_t status) {
    TransitionEffect::start(status);
    forEachTile(_grpSprites.get(), [status](LumTransitionSprite& t) { t.start(status); });
}

void TransitionTiles::setStatus(int32_t status) {
    TransitionEffect::setStatus(status);
    forEachTile(_grpSprites.get(), [status](LumTransitionSprite& t) { t.setStatus(status); });
}

void TransitionTiles::update(double elapsed) {
    // Runs before the check, so a status that a tile reaches during this call counts in the same
    // frame.
    LumTypedSpriteGroup::update(elapsed);
    if (!_started) return;
    // Starts true, so an empty grid finishes on the first update that finds _started set.
    bool done = true;
    forEachTile(_grpSprites.get(), [&](LumTransitionSprite& t) {
        if (t.status != TransitionStatus::UNSET && t.status != _endStatus) done = false;
    });
    if (!done) return;
    // Cleared before finishing, so later updates return early and delayThenFinish is called once
    // per run.
    _started = false;
    delayThenFinish();
}

void TransitionTiles::destroy() {
    TransitionEffect::destroy();
    // Released after the base teardown. forEachTile accepts the null left here, so a later start
    // or setStatus visits no tiles.
    _grpSprites = nullptr;
}

}  // namespace lumen

using lumen::TransitionTiles;
using runtime::arg;

RT_REFLECT(TransitionTiles, "lumen.addons.transition.TransitionTiles", lumen::TransitionEffect) {
    b.constructor<lumen::TransitionData*>(arg("data"))
        .field("_grpSprites", &TransitionTiles::_grpSprites)
        .method("start", &TransitionTiles::start, arg("status"))
        .method("setStatus", &TransitionTiles::setStatus, arg("status"))
        .method("update", &TransitionTiles::update, arg("elapsed"))
        .method("destroy", &TransitionTiles::destroy);
}
