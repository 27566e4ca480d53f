// Sprites made by scripts and any sprite a script can name: creation under a tag, images and
// atlases, animations and their offsets, then placement among the screen's members, cameras,
// sizes, blending and the overlap and pixel queries. Objects that cannot be found answer the
// catalogue's failure values; only the sizing, camera, blend and centring functions tell it.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using lumen::LumSprite;
using runtime::Args;
using runtime::Dynamic;

namespace {

std::string lower(const std::string& text) { return runtime::utf::toLowerAscii(text); }

}  // namespace

// Null without a play screen. Case is ignored, and a name that matches none of the others, the
// empty one included, gives camGame, so a misspelt camera is not reported.
lumen::LumCamera* TambleLua::cameraFromString(const std::string& cam) {
    PlayState* screen = PlayState::instance;
    if (!screen) return nullptr;
    const std::string name = lower(cam);
    if (name == "camflash" || name == "flashhud") return screen->camFlash.get();
    if (name == "camhud" || name == "hud") return screen->camHUD.get();
    if (name == "camother" || name == "other") return screen->camOther.get();
    return screen->camGame.get();
}

platform::BlendMode TambleLua::blendModeFromString(const std::string& blend) {
    using platform::BlendMode;
    // Names must be written in lower case here, because the script's text is lowered before it is
    // compared.
    static const struct {
        const char* name;
        BlendMode mode;
    } names[] = {
        {"add", BlendMode::ADD},         {"alpha", BlendMode::ALPHA},       {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE}, {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},   {"layer", BlendMode::LAYER},       {"lighten", BlendMode::LIGHTEN},
        {"multiply", BlendMode::MULTIPLY}, {"overlay", BlendMode::OVERLAY}, {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT},
        // The platform draws no blend through a shader: "shader" draws as normal.
    };
    // " Add " is trimmed and lowered to "add" and so gives ADD. A name not in the table falls
    // through to NORMAL.
    const std::string name = lower(tamblelua::trimText(blend));
    for (const auto& n : names)
        if (name == n.name) return n.mode;
    return BlendMode::NORMAL;
}

namespace tamblelua {
namespace {

// Looks among what the play screen keeps for scripts, with the texts flag handed on to
// getLuaObject. Null without a play screen.
Dynamic luaObject(const std::string& name, bool texts) {
    return PlayState::instance ? reached(PlayState::instance->getLuaObject(name, texts)) : Dynamic();
}

LumSprite* asSprite(const Dynamic& v) { return v.as<LumSprite>(); }

// The instance's field of that name, whatever it holds.
Dynamic field(const std::string& name) {
    const Dynamic instance = TambleLua::getInstance();
    return instance.isNull() ? Dynamic() : reached(runtime::Reflect::getProperty(instance, name));
}

// A script sprite (or one kept in the variables), else the instance's sprite field.
LumSprite* registryOrField(const std::string& name, bool texts = false) {
    // The test is on the cast, not on the lookup, so a tag that holds something other than a
    // sprite also falls through to the field.
    if (LumSprite* s = asSprite(luaObject(name, texts))) return s;
    return asSprite(field(name));
}

// Takes a single name or a dotted chain. There is no catch here, unlike spriteAt of the shader
// functions, so an exception raised while walking the chain passes through to the caller.
LumSprite* pathForm(const std::string& name) {
    if (TambleLua::getInstance().isNull()) return nullptr;  // no screen, nothing to name
    const auto pieces = splitText(name, '.');
    if (pieces.size() == 1) return asSprite(TambleLua::getObjectDirectly(pieces[0]));
    return asSprite(TambleLua::getVarInArray(TambleLua::getPropertyLoopThingWhatever(pieces), pieces.back()));
}

// Sprites and texts by tag first, then a dotted path.
LumSprite* anyNamed(const std::string& name) {
    // The tag is tried first, so a script object hides an instance field of the same name.
    if (LumSprite* s = asSprite(luaObject(name, true))) return s;
    return pathForm(name);
}

// Reaches just the sprites filed in modchartSprites. The deprecated luaSprite functions use it,
// which is why they cannot touch the instance's own fields.
ModchartSprite* tagged(const std::string& tag) {
    return byTag(&PlayState::modchartSprites, tag).as<ModchartSprite>();
}

// The sizing functions use this wording, while the camera, blend and centring functions use that
// of doesNotExist.
void notFound(const std::string& function, const std::string& name) {
    trace(function + ": Couldnt find object: " + name, kRed);
}

void doesNotExist(const std::string& function, const std::string& name) {
    trace(function + ": Object " + name + " doesn't exist!", kRed);
}

// "0x..." as written, anything else as an opaque colour; no number gives 0.
std::vector<int32_t> indexList(const std::string& text) {
    std::vector<int32_t> out;
    // A piece that does not parse keeps its place as frame 0, so "3,x,5" gives 3, 0, 5 and the
    // later frames do not shift.
    for (const std::string& piece : splitText(trimText(text), ',')) out.push_back(lumen::utext::parseInt(piece).value_or(0));
    return out;
}

// A sprite that plays nothing yet starts its first animation at once.
void firstPlay(LumSprite* spr, const std::string& name) {
    if (spr->animation && !spr->animation->get_curAnim()) spr->animation->play(name, true);
}

// Lets playAnim skip an unknown name and leave the current animation running. A sprite without a
// controller has no animations.
bool hasAnimation(LumSprite* spr, const std::string& name) {
    return spr->animation && spr->animation->getByName(name) != nullptr;
}

int32_t frameRate(Args a, size_t i) { return arg(a, i).toInt(); }

// An empty name or an image that cannot be found leaves the sprite's present graphic in place. The
// width and height go with animated and give the size of one frame.
void loadImage(LumSprite* spr, const std::string& image, bool animated = false, int32_t w = 0, int32_t h = 0) {
    if (image.empty()) return;
    auto graphic = Paths::image(image);
    if (graphic) spr->loadGraphic(Dynamic(graphic), animated, w, h);
}

void loadAtlas(LumSprite* spr, const std::string& image, const std::string& kind) {
    // The atlas is loaded by the script being served; without one the sprite is left as it is.
    if (TambleLua* host = servingHost()) host->loadFrames(spr, image, kind);
}

// A fresh sprite filed under the tag (dots dropped), replacing whatever was filed there.
runtime::Ref<ModchartSprite> makeSprite(Args a) {
    std::string tag = argText(a, 0);
    // The tag "my.sprite" is filed as "mysprite", because a dot separates the pieces of a path in
    // pathForm.
    std::erase(tag, '.');
    // Must come before the new sprite is filed: the reset works by tag, so run later it would act
    // on the new sprite instead of the old one.
    if (TambleLua* host = servingHost()) host->resetSpriteTag(tag);
    Dynamic* filed = screenMapToChange(&PlayState::modchartSprites);
    auto spr = runtime::make<ModchartSprite>(arg(a, 2).toFloat(), arg(a, 3).toFloat());
    // Without a play screen's map the sprite is still returned, held by the caller's Ref alone, so
    // the callers can finish setting it up without a null check.
    if (filed) filed->smap().items[tag] = Dynamic(spr);
    return spr;
}

// Arguments from 1 on are the animation's name, the frame prefix, the frame rate and whether it
// loops. The current and the deprecated function share this order.
void addByPrefix(LumSprite* spr, Args a) {
    if (!spr->animation) return;
    const std::string name = argText(a, 1);
    spr->animation->addByPrefix(name, argText(a, 2), frameRate(a, 3), arg(a, 4).toBool());
    firstPlay(spr, name);
}

// Arguments from 1 on are the animation's name, the frame prefix, the index list as text and the
// frame rate. Looping is not read from the script: it depends on which host function was called.
void addByIndices(LumSprite* spr, Args a, bool loop) {
    if (!spr->animation) return;
    const std::string name = argText(a, 1);
    spr->animation->addByIndices(name, argText(a, 2), indexList(argText(a, 3)), "", frameRate(a, 4), loop);
    firstPlay(spr, name);
}

Dynamic addAnimByIndices(Args a, bool loop) {
    LumSprite* spr = registryOrField(argText(a, 0));
    if (!spr) return Dynamic(false);
    addByIndices(spr, a, loop);
    // True means the sprite was found. It is also the answer for a sprite without an animation
    // controller, to which nothing was added.
    return Dynamic(true);
}

void setCamera(LumSprite* spr, const std::string& name) {
    lumen::LumCamera* cam = TambleLua::cameraFromString(name);
    // Without a play screen there is no camera, and the sprite keeps those it has. The callers
    // still answer true, since they report on the object and not on the camera.
    if (!cam) return;
    // Replaces the whole list with a new one of a single camera. The list is made afresh for this
    // sprite, so no other sprite shares it.
    spr->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{runtime::Ref<lumen::LumCamera>(cam)}));
}

void resize(LumSprite* spr, Args a, bool hitbox) {
    spr->setGraphicSize(arg(a, 1).toInt(), arg(a, 2).toInt());
    // Comes after the size change, so that the hitbox is worked out from the new size. Without the
    // flag the old hitbox stays.
    if (hitbox) spr->updateHitbox();
}

void rescale(LumSprite* spr, double x, double y, bool hitbox) {
    // Sets the scale outright instead of multiplying it: calling this twice with 2 gives a scale
    // of 2, not 4.
    spr->scale.set(x, y);
    if (hitbox) spr->updateHitbox();
}

// In front of everything on the screen, behind the game-over character, or behind the
// characters' groups of the play screen.
void place(ModchartSprite* spr, bool front) {
    // The instance is whichever screen is current, so it may be the game-over one. If it is not a
    // group, the return below leaves wasAdded false and a later addLuaSprite can try again.
    auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>();
    if (!screen) return;
    PlayState* play = PlayState::instance;
    if (front) {
        screen->addBasic(spr);
    } else if (auto* over = dynamic_cast<GameOverSubstate*>(screen)) {
        // A negative index is raised to 0, which puts the sprite behind all the other members.
        over->insertBasic(std::max(0, over->indexOf(over->boyfriend.get())), spr);
    } else if (play) {
        int32_t position = play->indexOf(play->gfGroup.get());
        const int32_t bf = play->indexOf(play->boyfriendGroup.get());
        if (bf < position) position = bf;
        else if (const int32_t dad = play->indexOf(play->dadGroup.get()); dad < position) position = dad;
        play->insertBasic(position, spr);
    }
    spr->wasAdded = true;
}

void centre(LumSprite* spr, const std::string& pos) {
    // Exactly "x" centres across, exactly "y" centres down, and any other text, the empty one
    // included, does both. On a screen 1280 wide, a sprite of width 300 gets x = (1280 - 300) / 2
    // = 490.
    const std::string axes = lower(trimText(pos));
    if (axes != "y") spr->x = (lumen::LumG::width - spr->width) / 2;
    if (axes != "x") spr->y = (lumen::LumG::height - spr->height) / 2;
}

// Tells whether the tag has an entry, without looking at the value filed there.
bool registered(ScreenMap map, const std::string& tag) { return screenMap(map).smap().items.count(tag) != 0; }

const BodyTable& table() {
    // Built on the first call and shared from then on. The entries keep no state: each works from
    // its arguments and from the current screen.
    static const BodyTable bodies = {
        // ---- creation and graphics ----
        {"makeLuaSprite",
         [](Args a) {
             // Reads the tag and the position from arguments 0, 2 and 3, which leaves argument 1
             // for the image. The Ref keeps the sprite alive through this function even if it was
             // not filed.
             const runtime::Ref<ModchartSprite> spr = makeSprite(a);
             loadImage(spr.get(), argText(a, 1));
             spr->set_antialiasing(ClientPrefs::globalAntialiasing);
             return Dynamic();
         }},
        {"makeAnimatedLuaSprite",
         [](Args a) {
             const runtime::Ref<ModchartSprite> spr = makeSprite(a);
             // Argument 4 chooses the kind of atlas, which is passed on to loadFrames unchanged.
             loadAtlas(spr.get(), argText(a, 1), argText(a, 4));
             spr->set_antialiasing(ClientPrefs::globalAntialiasing);
             return Dynamic();
         }},
        {"loadGraphic",
         [](Args a) {
             const int32_t w = arg(a, 2).toInt(), h = arg(a, 3).toInt();
             // One non-zero size is enough to treat the image as a sheet of frames; with 0 and 0
             // it is loaded as a single picture.
             if (LumSprite* spr = pathForm(argText(a, 0))) loadImage(spr, argText(a, 1), w != 0 || h != 0, w, h);
             return Dynamic();
         }},
        {"loadFrames",
         [](Args a) {
             const std::string image = argText(a, 1);
             // The empty name is stopped here because loadAtlas, unlike loadImage, does not check
             // for it.
             if (LumSprite* spr = pathForm(argText(a, 0)); spr && !image.empty()) loadAtlas(spr, image, argText(a, 2));
             return Dynamic();
         }},
        {"makeGraphic",
         [](Args a) {
             if (LumSprite* spr = registryOrField(argText(a, 0)))
                 spr->makeGraphic(arg(a, 1).toInt(), arg(a, 2).toInt(), colorFromText(argText(a, 3)));
             return Dynamic();
         }},
        {"luaSpriteMakeGraphic",
         [](Args a) {
             // The deprecated functions that trace first show their notice even when the sprite is
             // not found.
             trace("luaSpriteMakeGraphic is deprecated! Use makeGraphic instead", 0xFFFFFFFF, true);
             if (ModchartSprite* spr = tagged(argText(a, 0)))
                 spr->makeGraphic(arg(a, 1).toInt(), arg(a, 2).toInt(), colorFromText(argText(a, 3)));
             return Dynamic();
         }},

        // ---- animations ----
        {"addAnimationByPrefix",
         [](Args a) {
             if (LumSprite* spr = registryOrField(argText(a, 0))) addByPrefix(spr, a);
             return Dynamic();
         }},
        {"luaSpriteAddAnimationByPrefix",
         [](Args a) {
             trace("luaSpriteAddAnimationByPrefix is deprecated! Use addAnimationByPrefix instead", 0xFFFFFFFF, true);
             if (ModchartSprite* spr = tagged(argText(a, 0))) addByPrefix(spr, a);
             return Dynamic();
         }},
        {"addAnimation",
         [](Args a) {
             LumSprite* spr = registryOrField(argText(a, 0));
             const Dynamic frames = arg(a, 2);
             // No list, or an empty one, adds nothing: an animation without frames cannot play.
             if (!spr || !spr->animation || !(frames.isArray() || frames.isList()) || frames.arr().items.empty())
                 return Dynamic();
             lumen::LumFrameIndices list;
             // Entries are read as floats and then cut towards zero, so 3.9 becomes frame 3.
             for (const Dynamic& f : frames.arr().items) list.push_back(int32_t(f.toFloat()));
             const std::string name = argText(a, 1);
             spr->animation->add(name, list, double(frameRate(a, 3)), arg(a, 4).toBool());
             firstPlay(spr, name);
             return Dynamic();
         }},
        {"addAnimationByIndices", [](Args a) { return addAnimByIndices(a, false); }},
        {"addAnimationByIndicesLoop", [](Args a) { return addAnimByIndices(a, true); }},
        {"luaSpriteAddAnimationByIndices",
         [](Args a) {
             trace("luaSpriteAddAnimationByIndices is deprecated! Use addAnimationByIndices instead", 0xFFFFFFFF, true);
             // This older form has no looping variant, hence the fixed false.
             if (ModchartSprite* spr = tagged(argText(a, 0))) addByIndices(spr, a, false);
             return Dynamic();
         }},
        {"playAnim",
         [](Args a) {
             const std::string obj = argText(a, 0), name = argText(a, 1);
             const bool forced = arg(a, 2).toBool(), reverse = arg(a, 3).toBool();
             const int32_t startFrame = arg(a, 4).toInt();
             // Objects kept for scripts are handled here in full, so a field of the same name is
             // not tried once a sprite is found.
             if (LumSprite* spr = asSprite(luaObject(obj, false))) {
                 if (hasAnimation(spr, name)) {
                     spr->animation->play(name, forced, reverse, startFrame);
                     // The variables can also hold sprites that are not script sprites; those play
                     // the animation but have no animOffsets to apply.
                     if (auto* script = dynamic_cast<ModchartSprite*>(spr)) {
                         const Dynamic pair = mapEntry(script->animOffsets, name);
                         // An animation without a stored pair leaves the offset untouched, so the
                         // sprite keeps the one from whatever it played before.
                         if (pair.isArray() || pair.isList()) {
                             const auto& xy = pair.arr().items;
                             // A short list is filled up with 0: a single entry of 5 gives the
                             // offset 5, 0.
                             spr->offset.set(xy.size() > 0 ? xy[0].toFloat() : 0, xy.size() > 1 ? xy[1].toFloat() : 0);
                         }
                     }
                 }
                 // True says that the sprite exists, even when it has no animation of that name
                 // and nothing was played.
                 return Dynamic(true);
             }
             LumSprite* spr = asSprite(field(obj));
             if (!spr) return Dynamic(false);
             if (hasAnimation(spr, name)) {
                 // A character must go through its own playAnim and not straight to the
                 // controller. Its offsets were handed to it by addOffset and are not looked up
                 // here.
                 if (auto* character = dynamic_cast<Character*>(spr)) character->playAnim(name, forced, reverse, startFrame);
                 else spr->animation->play(name, forced, reverse, startFrame);
             }
             return Dynamic(true);
         }},
        {"objectPlayAnimation",
         [](Args a) {
             trace("objectPlayAnimation is deprecated! Use playAnim instead", 0xFFFFFFFF, true);
             LumSprite* spr = registryOrField(argText(a, 0));
             if (!spr) return Dynamic(false);
             // Argument 3 is the start frame here, while in playAnim it is the reverse flag and
             // the start frame comes fourth. There is also no check that the animation exists.
             if (spr->animation) spr->animation->play(argText(a, 1), arg(a, 2).toBool(), false, arg(a, 3).toInt());
             return Dynamic(true);
         }},
        {"luaSpritePlayAnimation",
         [](Args a) {
             trace("luaSpritePlayAnimation is deprecated! Use playAnim instead", 0xFFFFFFFF, true);
             if (ModchartSprite* spr = tagged(argText(a, 0)); spr && spr->animation)
                 spr->animation->play(argText(a, 1), arg(a, 2).toBool());
             return Dynamic();
         }},
        {"addOffset",
         [](Args a) {
             const std::string obj = argText(a, 0), anim = argText(a, 1);
             const double x = arg(a, 2).toFloat(), y = arg(a, 3).toFloat();
             if (ModchartSprite* spr = tagged(obj)) {
                 // Stored as an x, y list under the animation's name, the form playAnim reads
                 // back. Nothing moves until the animation is next played, and a second call for
                 // the same name overwrites the first.
                 spr->animOffsets.smap().items[anim] = Dynamic::array({Dynamic(x), Dynamic(y)});
                 return Dynamic(true);
             }
             // Among the instance's fields just characters keep offsets; for any other sprite the
             // answer is false.
             if (auto* character = field(obj).as<Character>()) {
                 character->addOffset(anim, x, y);
                 return Dynamic(true);
             }
             return Dynamic(false);
         }},

        // ---- placement ----
        {"addLuaSprite",
         [](Args a) {
             // The wasAdded check keeps a sprite from entering the screen twice. A call for one
             // that is already there does nothing, even if it asks for the other layer.
             if (ModchartSprite* spr = tagged(argText(a, 0)); spr && !spr->wasAdded) place(spr, arg(a, 1).toBool());
             return Dynamic();
         }},
        {"removeLuaSprite",
         [](Args a) {
             const std::string tag = argText(a, 0);
             ModchartSprite* spr = tagged(tag);
             if (!spr) return Dynamic();
             const runtime::Ref<ModchartSprite> keep(spr);  // the screen and the tag may hold the last counts
             const bool destroy = arg(a, 1).toBool();
             if (destroy) spr->kill();
             if (spr->wasAdded) {
                 if (auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>()) screen->removeBasic(spr, true);
                 // Cleared so that addLuaSprite can place the sprite again, possibly on another
                 // layer.
                 spr->wasAdded = false;
             }
             // Without the destroy flag the sprite is just taken off the screen: it stays filed
             // under its tag, with its graphic and animations, ready to be added again.
             if (destroy) {
                 spr->destroy();
                 // Erasing the entry drops the map's hold on the sprite, so after this it is the
                 // local Ref that keeps it alive until the function returns.
                 if (Dynamic* filed = screenMapToChange(&PlayState::modchartSprites)) filed->smap().items.erase(tag);
             }
             return Dynamic();
         }},
        {"luaSpriteExists", [](Args a) { return Dynamic(registered(&PlayState::modchartSprites, argText(a, 0))); }},
        {"luaTextExists", [](Args a) { return Dynamic(registered(&PlayState::modchartTexts, argText(a, 0))); }},
        {"luaSoundExists", [](Args a) { return Dynamic(registered(&PlayState::modchartSounds, argText(a, 0))); }},
        {"setScrollFactor",
         [](Args a) {
             const std::string obj = argText(a, 0);
             Dynamic target = luaObject(obj, false);
             // The field is tried when the tag gives nothing, not when it gives an object of the
             // wrong type, which differs from registryOrField.
             if (target.isNull()) target = field(obj);
             // Asks for a LumObject and not a LumSprite, so objects that the sprite lookups would
             // turn down can be given a scroll factor too.
             if (auto* o = target.as<lumen::LumObject>()) o->scrollFactor.set(arg(a, 1).toFloat(), arg(a, 2).toFloat());
             return Dynamic();
         }},
        {"setLuaSpriteScrollFactor",
         [](Args a) {
             trace("setLuaSpriteScrollFactor is deprecated! Use setScrollFactor instead", 0xFFFFFFFF, true);
             ModchartSprite* spr = tagged(argText(a, 0));
             if (!spr) return Dynamic(false);
             spr->scrollFactor.set(arg(a, 1).toFloat(), arg(a, 2).toFloat());
             return Dynamic(true);
         }},
        {"setObjectCamera",
         [](Args a) {
             const std::string obj = argText(a, 0);
             LumSprite* spr = anyNamed(obj);
             if (!spr) {
                 doesNotExist("setObjectCamera", obj);
                 return Dynamic(false);
             }
             setCamera(spr, argText(a, 1));
             return Dynamic(true);
         }},
        {"setLuaSpriteCamera",
         [](Args a) {
             trace("setLuaSpriteCamera is deprecated! Use setObjectCamera instead", 0xFFFFFFFF, true);
             const std::string tag = argText(a, 0);
             ModchartSprite* spr = tagged(tag);
             if (!spr) {
                 trace("Lua sprite with tag: " + tag + " doesn't exist!");
                 return Dynamic(false);
             }
             setCamera(spr, argText(a, 1));
             return Dynamic(true);
         }},
        {"setBlendMode",
         [](Args a) {
             const std::string obj = argText(a, 0);
             LumSprite* spr = anyNamed(obj);
             if (!spr) {
                 doesNotExist("setBlendMode", obj);
                 return Dynamic(false);
             }
             spr->set_blend(TambleLua::blendModeFromString(argText(a, 1)));
             return Dynamic(true);
         }},
        {"screenCenter",
         [](Args a) {
             const std::string obj = argText(a, 0);
             if (LumSprite* spr = anyNamed(obj)) centre(spr, argText(a, 1));
             else doesNotExist("screenCenter", obj);
             return Dynamic();
         }},

        // ---- size and hitbox ----
        {"setGraphicSize",
         [](Args a) {
             const std::string obj = argText(a, 0);
             if (LumSprite* spr = anyNamed(obj)) resize(spr, a, arg(a, 3).toBool());
             else notFound("setGraphicSize", obj);
             return Dynamic();
         }},
        {"scaleObject",
         [](Args a) {
             const std::string obj = argText(a, 0);
             if (LumSprite* spr = anyNamed(obj)) rescale(spr, arg(a, 1).toFloat(), arg(a, 2).toFloat(), arg(a, 3).toBool());
             else notFound("scaleObject", obj);
             return Dynamic();
         }},
        {"scaleLuaSprite",
         [](Args a) {
             trace("scaleLuaSprite is deprecated! Use scaleObject instead", 0xFFFFFFFF, true);
             ModchartSprite* spr = tagged(argText(a, 0));
             if (!spr) return Dynamic(false);
             // The hitbox always follows the scale here, while scaleObject leaves that to its
             // fourth argument.
             rescale(spr, arg(a, 1).toFloat(), arg(a, 2).toFloat(), true);
             return Dynamic(true);
         }},
        {"updateHitbox",
         [](Args a) {
             const std::string obj = argText(a, 0);
             // Texts are included in the lookup, but a dotted path is not followed, unlike in
             // setGraphicSize and scaleObject.
             if (LumSprite* spr = registryOrField(obj, true)) spr->updateHitbox();
             else notFound("updateHitbox", obj);
             return Dynamic();
         }},
        {"updateHitboxFromGroup",
         [](Args a) {
             // Unchecked by design: a wrong group, index or member is the script's error.
             if (TambleLua::getInstance().isNull()) return Dynamic();  // no screen, nothing to name
             const std::string group = argText(a, 0);
             const int32_t index = arg(a, 1).toInt();
             Dynamic container = field(group);
             // A group is swapped for its list of members, so that groups and plain arrays are
             // indexed the same way below.
             if (container.as<lumen::LumTypedGroupBase>()) container = runtime::Reflect::getProperty(container, "members");
             Dynamic member;
             // The sign is tested before the cast to an unsigned size. For a list of 3, the
             // indexes 0 to 2 pass; -1 and 3 leave the member null.
             if ((container.isArray() || container.isList()) && index >= 0 && size_t(index) < container.arr().items.size())
                 member = container.arr().items[size_t(index)];
             // Raised for a group that is not a list, for an index out of range and for an empty
             // slot alike, so the message names both the group and the index.
             if (member.isNull())
                 throw runtime::Exception(Dynamic("updateHitboxFromGroup: no member " + std::to_string(index) + " in " + group));
             // Called by name, so the member can be of any type that has an updateHitbox.
             runtime::Reflect::callMethod(member, "updateHitbox", {});
             return Dynamic();
         }},

        // ---- queries ----
        {"objectsOverlap",
         [](Args a) {
             lumen::LumBasic* pair[2] = {nullptr, nullptr};
             for (size_t i = 0; i < 2; ++i) {
                 const std::string name = argText(a, i);
                 Dynamic found = luaObject(name, true);
                 if (found.isNull()) found = field(name);
                 // LumBasic is the widest type used for a lookup here, so a group can be tested
                 // for overlap as well as a single sprite.
                 pair[i] = found.as<lumen::LumBasic>();
                 // The first name that gives nothing ends the test with false; the second is then
                 // not looked up.
                 if (!pair[i]) return Dynamic(false);
             }
             return Dynamic(lumen::LumG::overlap(pair[0], pair[1]));
         }},
        {"getPixelColor",
         [](Args a) {
             LumSprite* spr = pathForm(argText(a, 0));
             if (!spr) return Dynamic(0);
             const auto pixels = spr->get_pixels();
             // The colour is handed over as a signed number, so a value with its top bit set comes
             // out negative: 0xFFFF0000 becomes -65536. The answer 0 can mean no sprite, no pixels
             // or a pixel whose value is 0.
             return Dynamic(pixels ? int32_t(pixels->getPixel32(arg(a, 1).toInt(), arg(a, 2).toInt())) : 0);
         }},
    };
    return bodies;
}

}  // namespace

const BodyTable& spriteBodies() { return table(); }

}  // namespace tamblelua
