#pragma once
// The engine's drawable game object: a LumObject that shows one frame of a cached graphic,
// with an animation controller, a pivot (origin), a draw offset, a scale, flips, a facing,
// opacity, tint, blend mode, shader and clip rectangle.
//
// Graphics are shared through the bitmap cache: while `graphic` is set the sprite holds
// exactly one use count of it (a new graphic is counted before the old one is released).
// Every frame change refreshes frameWidth/frameHeight, the half size and `_frame`, which is
// what drawing uses: the shared frame itself, or a private copy of it (clipped to clipRect when
// one is set) once one is needed; it also drops an area a script set for the frame's pixels.
//
// In C++ the base constructor does not reach this class's initVars; the sprite's own objects
// are made by its constructor (and again by an explicit initVars call).

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "lumen/LumObject.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFrameSlot.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPlainGeometry.hpp"
#include "lumen/math/LumPointSlot.hpp"
#include "platform/BlendMode.hpp"
#include "platform/ColorTransform.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}  // namespace platform

namespace runtime {
class Dynamic;
}

namespace lumen {

class LumFramesCollection;
class LumGraphic;
class LumGraphicsShader;

class LumSprite : public LumObject {
    RT_CLASS(LumSprite)
public:
    // Copied into `antialiasing` by every constructor.
    static bool defaultAntialiasing;

    explicit LumSprite(double x = 0, double y = 0);
    // The graphic source is a LumGraphic, a platform bitmap, or an asset key (its text).
    LumSprite(double x, double y, const runtime::Dynamic& simpleGraphic);
    ~LumSprite() override;

    struct FacingFlip {
        bool x = false;
        bool y = false;
    };
    // The flips set per facing, inside the sprite: a slot for each combination of the four
    // direction bits (the values facings take), a list for any other value.
    class FacingFlips {
    public:
        void set(int32_t direction, FacingFlip flip);
        std::optional<FacingFlip> find(int32_t direction) const;
        void clear();
        template <class F>
        void forEach(F&& f) const {
            for (int32_t i = 0; i < 16; ++i)
                if (slots_[size_t(i)] & kSet) f(directionOf(i), flipOf(slots_[size_t(i)]));
            for (const auto& [direction, flip] : others_) f(direction, flip);
        }

    private:
        static constexpr uint8_t kSet = 1, kX = 2, kY = 4;
        static int32_t slotOf(int32_t direction);  // -1: not a combination of the bits
        static int32_t directionOf(int32_t slot);
        static FacingFlip flipOf(uint8_t slot) { return FacingFlip{(slot & kX) != 0, (slot & kY) != 0}; }
        uint8_t slots_[16] = {};
        std::vector<std::pair<int32_t, FacingFlip>> others_;
    };

    // What drawing reads or writes every frame, kept together at the start.
    // Plain values until a point object is asked for; a script may point them elsewhere.
    LumPointSlot origin;
    LumPointSlot offset;
    LumPointSlot scale{1, 1};
    // The colour transform field. Until someone asks for its object or gives it one there is
    // none: drawing works from color and alpha, which are what the object would hold. Once made
    // the object is the storage, kept in the rare block, so whoever holds it writes through; it
    // is an ordinary counted object that may outlive the sprite. The field may instead hold any
    // other transform, or null; set to null it remembers its own object. The field takes no
    // room: it finds its sprite from its own address.
    class ColorTransformField {
    public:
        ColorTransformField() = default;
        ColorTransformField(const ColorTransformField&) = delete;
        // Makes the sprite's own object when the field holds none; null only for a null field.
        platform::ColorTransform* get() const;
        platform::ColorTransform* operator->() const { return get(); }
        platform::ColorTransform& operator*() const { return *get(); }
        operator runtime::Ref<platform::ColorTransform>() const {
            return runtime::Ref<platform::ColorTransform>(get());
        }
        explicit operator bool() const noexcept;
        // Whether reads and writes go to an object (its own one made, or one given).
        bool hasObject() const noexcept;
        // The field then holds `t` (its own object again when `t` is that).
        ColorTransformField& operator=(platform::ColorTransform* t);
        ColorTransformField& operator=(const runtime::Ref<platform::ColorTransform>& t) { return *this = t.get(); }
        ColorTransformField& operator=(const ColorTransformField& o) { return *this = o.get(); }
        ColorTransformField& operator=(std::nullptr_t) {
            return *this = static_cast<platform::ColorTransform*>(nullptr);
        }
        friend bool operator==(const ColorTransformField& f, const platform::ColorTransform* t) noexcept {
            return f.holds(t);
        }
        friend bool operator==(const ColorTransformField& f, std::nullptr_t) noexcept { return !f; }

    private:
        LumSprite& sprite() const noexcept;
        bool holds(const platform::ColorTransform* t) const noexcept;
    };
    [[no_unique_address]] ColorTransformField colorTransform;
    double alpha = 1.0;  // written through set_alpha
    double _sinAngle = 0;
    double _cosAngle = 1.0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    std::optional<platform::BlendMode> blend;  // none: normal; written through set_blend
    bool flipX : 1 = false;  // written through set_flipX
    bool flipY : 1 = false;  // written through set_flipY
    bool dirty : 1 = true;
    bool useColorTransform : 1 = false;
    bool antialiasing : 1 = false;   // written through set_antialiasing
    bool _angleChanged : 1 = true;
    bool useFramePixels : 1 = true;  // written through set_useFramePixels
    // Whether the sprite's set-up has run once: set up again, it takes a new controller, since
    // a script may still hold the one inside the sprite.
    bool _controllerSetUp : 1 = false;
    // Whether drawSimple, drawComplex have run since set-up: until then the point and the
    // matrix they work out read as zero and the identity.
    bool _drawnSimple : 1 = false;
    bool _drawnComplex : 1 = false;
    // Whether the screen bounds have been taken since set-up: until then the scaled origin
    // reads as zero.
    bool _boundsTaken : 1 = false;
    // Set up again with a frame size, the half size reads as zero until the size is next reset.
    bool _halfSizeZero : 1 = false;
    // The facing multipliers' signs; once a script sets one to anything but -1 or 1, both are
    // kept in the Rare block.
    bool _facingHorizontalFlipped : 1 = false;
    bool _facingVerticalFlipped : 1 = false;
    bool _facingMultsRare : 1 = false;
    // Where the colour transform field's value is: in the rare block when held; else null when
    // _colorNull, else the multipliers of color and alpha with no offsets.
    bool _colorHeld : 1 = false;
    bool _colorNull : 1 = false;
    // Whether the picture's last regeneration for drawing failed and was told.
    bool _undrawableTold : 1 = false;
    // Not read by drawing; here where they fill what would be padding.
    int32_t numFrames = 0;
    int32_t color = 0xFFFFFF;  // the neutral tint has alpha byte 0; written through set_color
    LumDirectionFlags facing = LumDirectionFlags::RIGHT;  // written through set_facing
    runtime::Ref<LumFrame> frame;  // written through set_frame
    runtime::Ref<LumGraphic> graphic;           // written through set_graphic
    // The frame shown: `frame` itself, or a private copy made when a clip, a baked picture or
    // a holder of the object needs one.
    LumFrameSlot _frame;

    // The sprite's own controller is inside it (holding it holds the sprite); a script may
    // put another in its place.
    runtime::Part<LumAnimationController> animation{this, this};
    // destroy() lets the controller and the points go: code that keeps a sprite that something
    // else may end (a script's call) passes a destroyed one over.
    virtual bool isDestroyed() const noexcept { return !animation; }
    runtime::Ref<platform::BitmapData> framePixels;
    runtime::Ref<LumFramesCollection> frames;  // written through set_frames

    // What few sprites set, made when first set: a plain sprite only tests the pointer.
    struct Rare {
        // Drawn and tinted instead of (0, 0, frameWidth, frameHeight) until the frame size is
        // next reset.
        std::optional<LumPlainRect> flashRect;
        LumPlainPoint paintPoint;  // where the frame is painted into framePixels
        FacingFlips facingFlips;
        runtime::Ref<LumRect> clipRect;  // frame space; written through set_clipRect
        runtime::Ref<LumGraphicsShader> shader;
        // What tile rendering draws framePixels from: the sprite's own graphic.
        runtime::Ref<LumGraphic> frameGraphic;
        // The angle between the frames of a baked sheet of turned copies.
        double bakedRotationAngle = 0;
        int32_t facingMults[2] = {1, 1};  // horizontal, vertical
        // What the colour transform field holds while held, and the sprite's own object once made.
        runtime::Ref<platform::ColorTransform> colorTransform;
        runtime::Ref<platform::ColorTransform> ownColorTransform;
    };
    const Rare* rare() const { return _rare.get(); }
    Rare& ensureRare();

    // Null or zero without the Rare block; setting null or zero does not make it.
    LumRect* clipRect() const { return _rare ? _rare->clipRect.get() : nullptr; }
    LumGraphicsShader* shader() const { return _rare ? _rare->shader.get() : nullptr; }
    void setShader(LumGraphicsShader* value);
    LumGraphic* frameGraphic() const { return _rare ? _rare->frameGraphic.get() : nullptr; }
    double bakedRotationAngle() const { return _rare ? _rare->bakedRotationAngle : 0; }
    void setBakedRotationAngle(double value);
    // -1 while flipped under tile rendering, else 1, unless a script set another value.
    int32_t facingHorizontalMult() const;
    int32_t facingVerticalMult() const;
    void setFacingHorizontalMult(int32_t value);
    void setFacingVerticalMult(int32_t value);

    // The area of framePixels drawn and tinted: (0, 0, frameWidth, frameHeight) unless set
    // since the frame size was last reset.
    LumPlainRect flashRect() const;
    void setFlashRect(const LumPlainRect& r);
    LumPlainRect flashRect2() const;       // (0, 0, graphic width, graphic height)
    LumPlainPoint flashPointZero() const;  // (0, 0) unless a script moved it
    // Worked out when read: half the frame size, and the origin times the scale the screen
    // bounds use.
    LumPlainPoint halfSize() const;
    LumPlainPoint scaledOrigin() const;
    // Where drawSimple puts the frame's top-left corner on the camera.
    LumPlainPoint simpleDrawPoint(LumCamera* camera);

    void initVars() override;

    // ---- graphics and frames ----
    virtual runtime::Ref<LumSprite> clone();
    virtual LumSprite* loadGraphicFromSprite(LumSprite* sprite);
    // A source the cache cannot turn into a graphic leaves the sprite unchanged.
    // Bakes the graphic (or square frame F of a strip) into a cached sheet of `rotations`
    // turned copies; from then on the angle only picks the frame shown.
    virtual LumSprite* loadRotatedGraphic(const runtime::Dynamic& graphic, int32_t rotations = 16, int32_t frame = -1,
                                          bool antialiasing = false, bool autoBuffer = false,
                                          std::optional<std::string> key = std::nullopt);
    LumSprite* loadRotatedFrame(LumFrame* frame, int32_t rotations = 16, bool antialiasing = false,
                                bool autoBuffer = false);
    virtual LumSprite* loadGraphic(const runtime::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                                   int32_t frameHeight = 0, bool unique = false,
                                   std::optional<std::string> key = std::nullopt);
    virtual LumSprite* makeGraphic(int32_t width, int32_t height, int32_t color = int32_t(0xFFFFFFFF),
                                   bool unique = false, std::optional<std::string> key = std::nullopt);
    virtual void graphicLoaded() {}
    virtual void resetHelpers();
    LumSprite* setFrames(LumFramesCollection* frames, bool saveAnimations = true);
    void resetFrameSize();
    void resetSize();
    void resetSizeFromFrame();
    void resetFrame();

    virtual runtime::Ref<platform::BitmapData> get_pixels() const;
    // Raises the null-object error for a null bitmap.
    virtual platform::BitmapData* set_pixels(platform::BitmapData* pixels);
    // Null falls back to the first frame when there are frames; returns the frame now set.
    virtual LumFrame* set_frame(LumFrame* value);
    virtual LumGraphic* set_graphic(LumGraphic* value);
    virtual LumFramesCollection* set_frames(LumFramesCollection* value);

    // ---- per frame ----
    void update(double elapsed) override;
    void updateAnimation(double elapsed);
    void draw() override;
    void destroy() override;

    // ---- drawing (LumSpriteDraw.cpp) ----
    bool isSimpleRender(LumCamera* camera = nullptr);
    bool isSimpleRenderBlit(LumCamera* camera = nullptr);
    void drawSimple(LumCamera* camera);
    void drawComplex(LumCamera* camera);
    // Brings the picture up to date for drawing. A picture that cannot be made (a bitmap past
    // the largest, from something a script stored) leaves this one object out of the frame,
    // told once until it can be made again, and the frame goes on. False when left out.
    bool regeneratedForDraw(void (*regenerate)(LumSprite&));
    // The drawing matrix of drawComplex: frame region to the camera's screen.
    void prepareDrawMatrix(LumMatrix& m, LumCamera* camera);
    // Whether the frame pixel under the world point, seen through the camera (null: the
    // default camera), has an alpha byte times `alpha` of at least the mask.
    // ---- pixel access (reads see framePixels; writes change the shared graphic) ----
    // Draws the brush's current frame at (x, y) of this sprite's frame inside its graphic.
    virtual void stamp(LumSprite* brush, int32_t x = 0, int32_t y = 0);
    // Every pixel of the graphic equal to `color` becomes `newColor`; see LumBitmapDataUtil.
    virtual std::optional<std::vector<runtime::Ref<LumPoint>>> replaceColor(int32_t color, int32_t newColor,
                                                                            bool fetchPositions = false);
    // The colour shown at a world (screen) point; none outside the frame. Overwrites _point.
    std::optional<int32_t> getPixelAt(const runtime::Ref<LumPoint>& worldPoint, LumCamera* camera = nullptr);
    std::optional<int32_t> getPixelAtScreen(const runtime::Ref<LumPoint>& screenPoint, LumCamera* camera = nullptr);
    // A point in the coordinates of the unflipped frame, (0, 0) its top-left pixel.
    runtime::Ref<LumPoint> transformWorldToPixels(const runtime::Ref<LumPoint>& worldPoint, LumCamera* camera = nullptr,
                                                  const runtime::Ref<LumPoint>& result = nullptr);
    runtime::Ref<LumPoint> transformWorldToPixelsSimple(const runtime::Ref<LumPoint>& worldPoint,
                                                        const runtime::Ref<LumPoint>& result = nullptr);
    runtime::Ref<LumPoint> transformScreenToPixels(const runtime::Ref<LumPoint>& screenPoint, LumCamera* camera = nullptr,
                                                   const runtime::Ref<LumPoint>& result = nullptr);
    virtual bool pixelsOverlapPoint(const runtime::Ref<LumPoint>& worldPoint, int32_t mask = 255,
                                    LumCamera* camera = nullptr);
    bool isOnScreen(LumCamera* camera = nullptr) override;
    // Fills `rect` (a pooled one when null, which the caller puts back).
    runtime::Ref<LumRect> getScreenBounds(const runtime::Ref<LumRect>& rect = nullptr, LumCamera* camera = nullptr);
    runtime::Ref<LumRect> getRotatedBounds(const runtime::Ref<LumRect>& rect = nullptr) override;
    void checkEmptyFrame();
    virtual void calcFrame(bool runOnCpp = false);
    virtual void drawFrame(bool force = false);
    runtime::Ref<platform::BitmapData> updateFramePixels();

    // ---- hitbox, facing, flips, angle ----
    virtual void updateHitbox();
    void setGraphicSize(int32_t width = 0, int32_t height = 0);
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    // Fills `point` (a pooled one when null, which the caller puts back).
    runtime::Ref<LumPoint> getGraphicMidpoint(const runtime::Ref<LumPoint>& point = nullptr);
    void setFacingFlip(LumDirectionFlags direction, bool flipX, bool flipY);
    virtual LumDirectionFlags set_facing(LumDirectionFlags direction);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);
    // The flips actually drawn: the sprite's, the frame's and the current animation's,
    // combined by exclusive or. Need a frame.
    bool checkFlipX() const;
    bool checkFlipY() const;
    double set_angle(double value) override;
    void updateTrig();

    // ---- colour state ----
    virtual double set_alpha(double value);
    virtual int32_t set_color(int32_t value);
    virtual void updateColorTransform();
    // The transform drawing passes on: the one the field holds (or null) once it holds one, else
    // `scratch` with its multipliers set from color and alpha (a fresh one has no offsets).
    platform::ColorTransform* drawnColorTransform(platform::ColorTransform& scratch) const;
    void setColorTransform(double redMultiplier = 1.0, double greenMultiplier = 1.0, double blueMultiplier = 1.0,
                           double alphaMultiplier = 1.0, int32_t redOffset = 0, int32_t greenOffset = 0,
                           int32_t blueOffset = 0, int32_t alphaOffset = 0);
    virtual std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> value);
    bool set_antialiasing(bool value) { return antialiasing = value; }
    // Rounds the rectangle in place and keeps that very object.
    virtual LumRect* set_clipRect(LumRect* rect);
    bool set_useFramePixels(bool value);

private:
    std::unique_ptr<Rare> _rare;

    LumPlainRect screenBounds(LumCamera& camera);
    // The screen bounds before the turn, and the point they turn about, from their corner.
    LumPlainRect unturnedScreenBounds(LumCamera& camera, double& pivotX, double& pivotY);
    void rotateBounds(LumPlainRect& r, double pivotX, double pivotY);
    void makeOwnedObjects();
    void restoreColorTransform();
    // The multipliers of a tint: the colour's channels and the alpha.
    static void setTint(platform::ColorTransform& t, int32_t color, double alpha) {
        // Each channel's quotient by 255 worked out once: every draw of a tinted sprite asks.
        static constexpr std::array<double, 256> kChannel = [] {
            std::array<double, 256> q{};
            for (size_t i = 0; i < q.size(); ++i) q[i] = double(i) / 255.0;
            return q;
        }();
        const uint32_t c = uint32_t(color);
        t.setMultipliers(kChannel[(c >> 16) & 0xFF], kChannel[(c >> 8) & 0xFF], kChannel[c & 0xFF], alpha);
    }
    void releaseGraphic();
    void destroyFrameGraphic();
    void setFacingMult(size_t axis, int32_t value);
};

inline platform::ColorTransform* LumSprite::drawnColorTransform(platform::ColorTransform& scratch) const {
    if (!_colorHeld && !_colorNull) [[likely]] {
        setTint(scratch, color, alpha);
        return &scratch;
    }
    return _colorHeld ? _rare->colorTransform.get() : nullptr;
}

}  // namespace lumen
