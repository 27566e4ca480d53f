#pragma once
// A sprite that draws nothing of its own and moves, fades, turns, flips, tints, clips, shows
// and hides a set of member sprites as one. Members keep world coordinates: the group's
// position is the origin they are placed against when they join and taken back from when
// they leave. Later changes reach the members by difference (x, y, angle), by factor (alpha,
// unless directAlpha) or by overwriting (everything else), through each member's own setter,
// so nested groups pass them on again.
//
// Nothing is passed on while _skipTransformChildren is set or the inner group is absent
// (during construction, after destroy); setters gated on `exists` only store while the group
// does not exist.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"

namespace lumen {

class LumPoint;
class LumRect;

class LumTypedSpriteGroup : public LumSprite {
    RT_CLASS(LumTypedSpriteGroup)
public:
    using Members = std::vector<runtime::Ref<LumSprite>>;
    using InnerGroup = LumTypedGroup<LumSprite>;

    // maxSize 0: no limit.
    explicit LumTypedSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0);
    ~LumTypedSpriteGroup() override;

    runtime::Ref<InnerGroup> group;
    bool directAlpha = false;
    bool _skipTransformChildren = false;
    // The inner group's member list itself (null once destroyed).
    Members* _sprites = nullptr;

    void initVars() override;

    // ---- membership ----
    // A sprite already in the group, or one a full group turns away, is handed back untouched.
    virtual LumSprite* add(LumSprite* sprite);
    runtime::Ref<LumSprite> add(const runtime::Ref<LumSprite>& sprite) { return runtime::Ref<LumSprite>(add(sprite.get())); }
    LumSprite* insert(int32_t position, LumSprite* sprite);
    void preAdd(LumSprite* sprite);
    // Throws "<Class>.<method>: a group cannot hold itself or a group that holds it" before
    // anything of the sprite is touched.
    void refuseHolder(const char* method, LumSprite* sprite) const;
    // A sprite that is not a member is left alone (null result).
    virtual runtime::Ref<LumSprite> remove(LumSprite* sprite, bool splice = false);
    runtime::Ref<LumSprite> replace(LumSprite* oldSprite, LumSprite* newSprite);
    runtime::Ref<LumSprite> recycle(const LumClass& objectClass = {}, const InnerGroup::TypedFactory& factory = {},
                                    bool force = false, bool revive = true);
    void clear();
    template <class Compare>
    void sort(Compare&& compare, int32_t order = LumSort::ASCENDING) {
        inner().sort(std::forward<Compare>(compare), order);
    }
    runtime::Ref<LumTypedGroupIterator> iterator(std::function<bool(LumBasic*)> filter = {});
    template <class F>
    void forEach(F&& function, bool recurse = false) {
        inner().forEach(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachAlive(F&& function, bool recurse = false) {
        inner().forEachAlive(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachDead(F&& function, bool recurse = false) {
        inner().forEachDead(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachExists(F&& function, bool recurse = false) {
        inner().forEachExists(std::forward<F>(function), recurse);
    }
    template <class C, class F>
    void forEachOfType(F&& function, bool recurse = false) {
        inner().template forEachOfType<C>(std::forward<F>(function), recurse);
    }
    LumSprite* getFirstAvailable(const LumClass& objectClass = {}, bool force = false);
    int32_t getFirstNull();
    LumSprite* getFirstExisting();
    LumSprite* getFirstAlive();
    LumSprite* getFirstDead();
    int32_t countLiving();
    int32_t countDead();
    LumSprite* getRandom(int32_t startIndex = 0, int32_t endIndex = 0);
    int32_t get_length();
    int32_t get_maxSize();
    int32_t set_maxSize(int32_t size);
    Members& get_members();

    // ---- queries over members that exist and are visible ----
    bool isOnScreen(LumCamera* camera = nullptr) override;

    // ---- bounds (world coordinates, from the members) ----
    double findMinX() const;
    double findMaxX() const;
    double findMinY() const;
    double findMaxY() const;
    double findMinXHelper() const;
    double findMaxXHelper() const;
    double findMinYHelper() const;
    double findMaxYHelper() const;
    double get_width() const override;
    double get_height() const override;
    double set_width(double value) override { return value; }
    double set_height(double value) override { return value; }

    // ---- life cycle ----
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    // A group draws nothing itself and has no controller: it is ended once its members go.
    bool isDestroyed() const noexcept override { return !group; }
    // Destroying it destroys the inner group, members and all.
    void endsAlong(void (*each)(const runtime::Object* o, void* context), void* context) const override {
        each(group.get(), context);
    }
    runtime::Ref<LumSprite> clone() override;
    void kill() override;
    void revive() override;
    void reset(double x, double y) override;
    void setPosition(double x = 0, double y = 0) override;

    // ---- sprite operations a group does not have ----
    LumSprite* loadGraphicFromSprite(LumSprite*) override { return this; }
    LumSprite* loadGraphic(const runtime::Dynamic&, bool = false, int32_t = 0, int32_t = 0, bool = false,
                           std::optional<std::string> = std::nullopt) override {
        return this;
    }
    LumSprite* makeGraphic(int32_t, int32_t, int32_t = int32_t(0xFFFFFFFF), bool = false,
                           std::optional<std::string> = std::nullopt) override {
        return this;
    }
    void resetHelpers() override {}
    void updateColorTransform() override {}
    runtime::Ref<platform::BitmapData> get_pixels() const override;
    platform::BitmapData* set_pixels(platform::BitmapData* pixels) override { return pixels; }
    LumFrame* set_frame(LumFrame* value) override { return value; }
    LumFramesCollection* set_frames(LumFramesCollection* value) override { return value; }

    // ---- propagating setters ----
    bool set_visible(bool value) override;
    bool set_active(bool value) override;
    bool set_exists(bool value) override;
    bool set_alive(bool value) override;
    LumCamera* set_camera(LumCamera* camera) override;
    LumCameraListRef set_cameras(LumCameraListRef list) override;
    double set_x(double value) override;
    double set_y(double value) override;
    bool set_solid(bool value) override;
    double set_angle(double value) override;
    bool set_moves(bool value) override;
    bool set_immovable(bool value) override;
    bool set_pixelPerfectRender(bool value) override;
    LumDirectionFlags set_facing(LumDirectionFlags direction) override;
    double set_alpha(double value) override;
    int32_t set_color(int32_t value) override;
    std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> value) override;
    LumRect* set_clipRect(LumRect* rect) override;
    bool set_flipX(bool value) override;
    bool set_flipY(bool value) override;

    // Installed on offset, origin, scale and scrollFactor.
    void offsetCallback(LumPoint* point);
    void originCallback(LumPoint* point);
    void scaleCallback(LumPoint* point);
    void scrollFactorCallback(LumPoint* point);

    // ---- passing on ----
    // Every non-null member, whatever its flags.
    template <class V>
    void transformChildren(void (*transform)(LumTypedSpriteGroup&, LumSprite&, V), V value) {
        if (_skipTransformChildren || !group || !_sprites) return;
        for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
            runtime::Ref<LumSprite> member = (*_sprites)[i];
            if (member) transform(*this, *member, value);
        }
    }
    using NumberTransform = void (*)(LumTypedSpriteGroup&, LumSprite&, double);
    // Only members that exist; transform i gets value i.
    void multiTransformChildren(std::initializer_list<NumberTransform> transforms, std::initializer_list<double> values);

    static void xTransform(LumTypedSpriteGroup&, LumSprite& m, double dx);
    static void yTransform(LumTypedSpriteGroup&, LumSprite& m, double dy);
    static void angleTransform(LumTypedSpriteGroup&, LumSprite& m, double da);
    static void alphaTransform(LumTypedSpriteGroup&, LumSprite& m, double factor);
    static void directAlphaTransform(LumTypedSpriteGroup&, LumSprite& m, double alpha);
    static void facingTransform(LumTypedSpriteGroup&, LumSprite& m, LumDirectionFlags facing);
    static void flipXTransform(LumTypedSpriteGroup&, LumSprite& m, bool flip);
    static void flipYTransform(LumTypedSpriteGroup&, LumSprite& m, bool flip);
    static void movesTransform(LumTypedSpriteGroup&, LumSprite& m, bool moves);
    static void pixelPerfectTransform(LumTypedSpriteGroup&, LumSprite& m, bool pixelPerfect);
    static void gColorTransform(LumTypedSpriteGroup&, LumSprite& m, int32_t color);
    static void blendTransform(LumTypedSpriteGroup&, LumSprite& m, std::optional<platform::BlendMode> blend);
    static void immovableTransform(LumTypedSpriteGroup&, LumSprite& m, bool immovable);
    static void visibleTransform(LumTypedSpriteGroup&, LumSprite& m, bool visible);
    static void activeTransform(LumTypedSpriteGroup&, LumSprite& m, bool active);
    static void solidTransform(LumTypedSpriteGroup&, LumSprite& m, bool solid);
    static void aliveTransform(LumTypedSpriteGroup&, LumSprite& m, bool alive);
    static void existsTransform(LumTypedSpriteGroup&, LumSprite& m, bool exists);
    static void cameraTransform(LumTypedSpriteGroup&, LumSprite& m, LumCamera* camera);
    static void camerasTransform(LumTypedSpriteGroup&, LumSprite& m, LumCameraListRef cameras);
    static void offsetTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point);
    static void originTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point);
    static void scaleTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point);
    static void scrollFactorTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point);
    static void clipRectTransform(LumTypedSpriteGroup&, LumSprite& m, LumRect* rect);

private:
    // The inner group; raises the null-object error once destroyed.
    InnerGroup& inner() const;
    bool hasAnyMember() const;
    // Whether the inner group would take the sprite into a slot.
    bool accepts(LumSprite* sprite, std::optional<int32_t> position) const;
};

using LumSpriteGroup = LumTypedSpriteGroup;

}  // namespace lumen
