/*
 * Holds the out-of-line work on direction sets: angles, text, the side table for wide fields and
 * the script functions. A field's inline read and assignment stay within its two bytes and come
 * here when the set does not fit or the field already holds kWide. The script functions keep no
 * state: they build a set from the integer given, call the matching C++ method and return a plain
 * value.
 */
#include "lumen/util/LumDirectionFlags.hpp"

#include <numbers>
#include <unordered_map>

#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

// The sets too wide for their fields, by field. Never destroyed: objects held by statics may
// go after it would.
std::unordered_map<const LumDirectionFlagsField*, int32_t>& wideSets() {
    static auto* table = new std::unordered_map<const LumDirectionFlagsField*, int32_t>();
    return *table;
}

}  // namespace

void LumDirectionFlagsField::assignWide(int32_t v) noexcept {
    if (fits(v)) {
        // Reached with a set that fits when the field held a wide one, so its table entry must go
        // before `value` takes real bits again. For example, 0x8000 (32768) goes to the table, and
        // a later 0x0001 comes back into the field.
        wideSets().erase(this);
        value = int16_t(v);
        return;
    }
    // The key is the field's address. INT16_MIN itself also lands here, since stored directly it
    // would read as the marker.
    wideSets()[this] = v;
    value = kWide;
}

// The marker and the table entry must exist together: at() throws on a missing key, and an
// exception leaving a noexcept function ends the program.
int32_t LumDirectionFlagsField::wideValue() const noexcept { return wideSets().at(this); }

void LumDirectionFlagsField::dropWide() noexcept { wideSets().erase(this); }

double LumDirectionFlags::get_degrees() const noexcept {
    // The whole value is compared, so one extra bit or two opposite sides such as 0x0011 reach the
    // default. A result of 0 therefore does not prove that the set is RIGHT.
    switch (value) {
        case 0x0010:
            return 0;  // right
        case 0x1000:
            return 90;  // down
        case 0x0100:
            return -90;  // up
        case 0x0001:
            return 180;  // left
        case 0x1010:
            return 45;  // down and right
        case 0x1001:
            return 135;  // down and left
        case 0x0110:
            return -45;  // up and right
        case 0x0101:
            return -135;  // up and left
        default:
            return 0;
    }
}

double LumDirectionFlags::get_radians() const noexcept { return (std::numbers::pi / 180) * get_degrees(); }

std::string LumDirectionFlags::toString() const {
    if (value == 0) return "NONE";
    std::string s;
    if (has(LEFT)) s += " | L";
    if (has(RIGHT)) s += " | R";
    if (has(UP)) s += " | U";
    if (has(DOWN)) s += " | D";
    // Each side adds its own separator, so the first three characters are cut: 0x0101 builds " | L
    // | U" and returns "L | U". A nonzero value without direction bits, such as 0x0002, leaves `s`
    // empty; the size test then avoids substr(3), which would throw.
    return s.size() >= 3 ? s.substr(3) : std::string();
}

}  // namespace lumen

lumen::LumDirectionFlags runtime::Conv<lumen::LumDirectionFlags, void>::from(const runtime::Dynamic& d) {
    return d.toInt();
}
runtime::Dynamic runtime::Conv<lumen::LumDirectionFlags, void>::to(lumen::LumDirectionFlags v) {
    return runtime::Dynamic(v.value);
}

namespace {

using lumen::LumDirectionFlags;
using runtime::arg;
using F = LumDirectionFlags;

// Scripts see a flag set as its integer: the class holds the constants and the operations,
// each taking the set first.
struct LumDirectionFlagsStatics {
    LumDirectionFlagsStatics() = delete;
    static runtime::ClassInfo& staticClass();
};

// Integers convert implicitly to sets and back in these wrappers: with(0x0001, 0x0100) returns
// 0x0101, which a script sees as 257.
bool has(int32_t flags, int32_t dir) { return F(flags).has(dir); }
bool hasAny(int32_t flags, int32_t dir) { return F(flags).hasAny(dir); }
int32_t with(int32_t flags, int32_t dir) { return F(flags).with(dir); }
int32_t without(int32_t flags, int32_t dir) { return F(flags).without(dir); }
int32_t fromBools(bool left, bool right, bool up, bool down) { return F::fromBools(left, right, up, down); }
double degrees(int32_t flags) { return F(flags).get_degrees(); }
double radians(int32_t flags) { return F(flags).get_radians(); }
std::string text(int32_t flags) { return F(flags).toString(); }

}  // namespace

RT_REFLECT(LumDirectionFlagsStatics, "lumen.util.LumDirectionFlags", void) {
    b.staticField("LEFT", &F::LEFT.value)
        .staticField("RIGHT", &F::RIGHT.value)
        .staticField("UP", &F::UP.value)
        .staticField("DOWN", &F::DOWN.value)
        .staticField("NONE", &F::NONE.value)
        .staticField("CEILING", &F::CEILING.value)
        .staticField("FLOOR", &F::FLOOR.value)
        .staticField("WALL", &F::WALL.value)
        .staticField("ANY", &F::ANY.value)
        .staticMethod("has", &has, arg("flags"), arg("dir"))
        .staticMethod("hasAny", &hasAny, arg("flags"), arg("dir"))
        .staticMethod("with", &with, arg("flags"), arg("dir"))
        .staticMethod("without", &without, arg("flags"), arg("dir"))
        .staticMethod("fromBools", &fromBools, arg("left"), arg("right"), arg("up"), arg("down"))
        .staticMethod("get_degrees", &degrees, arg("flags"))
        .staticMethod("get_radians", &radians, arg("flags"))
        .staticMethod("toString", &text, arg("flags"));
}
