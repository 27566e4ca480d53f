/*
 * Keeps the tables through which classes, enums and their members are found by name, and words the
 * errors raised when a call or write is refused. Members enter through the add functions, which
 * wrap their callbacks in checks first, so a later call runs those checks before the real code.
 * Instance lookups climb the superclass chain, while static ones stay on the class itself. The
 * throw and refuse functions build their messages from one label, the short class name with the
 * member after it. State lives in function-local statics, created at first use, so registration
 * works whatever order the program's static objects start in.
 */
#include "runtime/ClassInfo.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <typeinfo>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/NumberText.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Object.hpp"
#include "runtime/SavedData.hpp"
#include "runtime/ScriptEnds.hpp"

namespace runtime {

namespace {
// The pointer aims into the vector, so it holds until another member is added to that list, which
// may move the items.
template <class Item>
const Item* lookup(const std::vector<Item>& list, const NameMap<size_t>& index, std::string_view name) {
    auto it = index.find(name);
    return it == index.end() ? nullptr : &list[it->second];
}

// A name added twice replaces the first item in its own slot, so the positions already stored in
// the index stay right and the list keeps its order.
template <class Item>
void put(std::vector<Item>& list, NameMap<size_t>& index, Item item) {
    auto it = index.find(item.name);
    if (it != index.end()) {
        list[it->second] = std::move(item);
        return;
    }
    // The name has to be indexed before the item is moved into the list, as the move may leave it
    // empty. The size before the push is the new item's position.
    index.emplace(item.name, list.size());
    list.push_back(std::move(item));
}

// Classes are held as plain pointers and must outlive their entries here, while enums are owned by
// the table.
struct Tables {
    NameMap<ClassInfo*> classes;
    std::vector<const ClassInfo*> order;
    NameMap<std::unique_ptr<EnumInfo>> enums;
};
Tables& tables() {
    static Tables t;
    return t;
}

// Each class's own instance member names as they were declared, fields, properties and
// methods together (a name declared twice keeps its first place): the order member lists give.
struct MemberOrder {
    std::vector<std::string> names;
    NameMap<bool> seen;
};
std::unordered_map<const ClassInfo*, MemberOrder>& memberOrders() {
    static std::unordered_map<const ClassInfo*, MemberOrder> orders;
    return orders;
}
// Has to run before the member itself is moved into its list, since it reads the name. The add
// functions for statics do not call it, so the order covers instance members alone.
void declare(const ClassInfo* c, const std::string& name) {
    MemberOrder& o = memberOrders()[c];
    if (o.seen.emplace(name, true).second) o.names.push_back(name);
}
}  // namespace

namespace {
// An ended object has let go of its parts: what would run its code or change it is refused (see
// reachesLiveObject), while its stored fields still read. destroy again does nothing; the
// engine's own reads of its properties read as before.
void guardEnded(MethodInfo& m) {
    if (!m.invoke) return;
    // A second destroy is answered with an empty result before reachesLiveObject is asked, so
    // ending an object twice stays quiet.
    const bool ends = m.name == "destroy";
    m.invoke = [ends, name = m.name, call = std::move(m.invoke)](Object* self, Args args) -> Dynamic {
        if (isEnded(self)) [[unlikely]] {
            if (ends || !reachesLiveObject(self, name)) return Dynamic();
        }
        return call(self, args);
    };
}
void guardEnded(PropertyInfo& p) {
    if (p.get)
        p.get = [name = p.name, get = std::move(p.get)](Object* self) -> Dynamic {
            // The engine's own reads (a tween's start, a slider's binding) read as they did.
            if (ScriptRun::active() && isEnded(self)) [[unlikely]]
                refuseEndedObject(self, name);
            return get(self);
        };
    // An empty setter has to stay empty: wrapping it would make it test as set, and the write
    // checks take an empty one to mean that the property cannot be written.
    if (p.set)
        p.set = [name = p.name, set = std::move(p.set)](Object* self, const Dynamic& v) -> Dynamic {
            // The refused write still gives back the value, as an assignment used inside a larger
            // expression expects one.
            if (!reachesLiveObject(self, name)) return v;
            return set(self, v);
        };
}
// Reads are left unwrapped, so a field of an ended object still gives its stored value. A field
// without a setter keeps none, which notSavedData relies on to tell that it cannot be read back.
void guardEnded(FieldInfo& f) {
    if (f.set)
        f.set = [name = f.name, set = std::move(f.set)](Object* self, const Dynamic& v) {
            if (reachesLiveObject(self, name)) set(self, v);
        };
}
}  // namespace

void ClassInfo::addField(FieldInfo f) {
    declare(this, f.name);
    guardEnded(f);
    put(fields_, fieldIndex_, std::move(f));
}
// Statics belong to no object, so they get neither the ended-object guard nor a place in the
// member order.
void ClassInfo::addStaticField(FieldInfo f) { put(staticFields_, staticFieldIndex_, std::move(f)); }
void ClassInfo::addProperty(PropertyInfo p) {
    declare(this, p.name);
    guardEnded(p);
    put(properties_, propertyIndex_, std::move(p));
}
void ClassInfo::addStaticProperty(PropertyInfo p) { put(staticProperties_, staticPropertyIndex_, std::move(p)); }
namespace {
// A setter called by its name is a write of what it sets: the value is checked as the
// property (or else the field) of that name checks it, looked up on the class the call lands
// on, so a class's own rule holds. A left-out value with a default of its own is the method's.
void checkAsWrite(const ClassInfo* cls, std::string_view written, bool isStatic, bool ownDefault, Object* self,
                  Args args) {
    const std::function<void(const Dynamic&)>* check = nullptr;
    if (isStatic) {
        if (const PropertyInfo* p = cls->findStaticProperty(written); p && p->set) check = &p->check;
        else if (const FieldInfo* f = cls->findStaticField(written); f && f->set) check = &f->check;
    } else {
        if (!self) return;  // the call itself raises
        // The object's own class replaces the one the method was registered on, so a subclass that
        // redeclares the property with a tighter check has that check applied to the inherited
        // setter too.
        if (const ClassInfo* own = self->classInfo()) cls = own;
        if (const PropertyInfo* p = cls->findProperty(written); p && p->set) check = &p->check;
        else if (const FieldInfo* f = cls->findField(written); f && f->set) check = &f->check;
    }
    if (!check || !*check) return;
    static const Dynamic none;
    // A call without arguments is checked as if null had been passed, unless the method's first
    // parameter has a default, in which case the next line lets it through.
    const Dynamic& v = args.empty() ? none : args[0];
    if (v.isNull() && ownDefault) return;
    (*check)(v);
}

// The checks a call by name gets before it runs (setters, destroy and an object's own put into
// its pool; see addMethod).
void guardMethod(const ClassInfo* cls, MethodInfo& m, bool isStatic) {
    // The length test leaves out a method named just "set_", which would have no member name
    // behind it. For "set_alpha" the name checked is "alpha".
    const bool setter = m.name.size() > 4 && m.name.compare(0, 4, "set_") == 0;
    // With no parameters, put means that the object puts itself away. A put that takes an argument
    // acts on something else and is not treated as an ending.
    const bool putsItself = m.args.empty() && (m.name == "put" || m.name == "putWeak");
    const bool ends = !isStatic && (m.name == "destroy" || putsItself);
    if ((!setter && !ends) || !m.invoke) return;
    const std::string written = setter ? m.name.substr(4) : std::string();
    const bool ownDefault = !m.args.empty() && m.args[0].hasDefault;
    // The property is looked up when the call happens and not here, so a setter method may be
    // registered before the property whose check it uses.
    m.invoke = [cls, isStatic, ends, written, ownDefault, name = m.name, call = std::move(m.invoke)](Object* self,
                                                                                                     Args args) {
        if (ends) refuseEndingGameObjects(self, name);
        else checkAsWrite(cls, written, isStatic, ownDefault, self, args);
        return call(self, args);
    };
}
}  // namespace

namespace {
// Read at each call and not when a method is wrapped, so the gate may be set after the classes are
// registered. While it is null, nothing is refused.
void (*screenGate)(const Object* self, std::string_view method) = nullptr;

// What runs a screen's frame or builds it (see setScreenGate).
void guardScreen(MethodInfo& m) {
    static const std::string_view kRunsAScreen[] = {"create", "update", "tryUpdate", "draw"};
    if (!m.invoke || std::find(std::begin(kRunsAScreen), std::end(kRunsAScreen), m.name) == std::end(kRunsAScreen))
        return;
    m.invoke = [name = m.name, call = std::move(m.invoke)](Object* self, Args args) -> Dynamic {
        // The engine's own calls, made while no script runs, pass without asking the gate.
        if (screenGate && self && ScriptRun::active()) [[unlikely]]
            screenGate(self, name);
        return call(self, args);
    };
}
}  // namespace

void setScreenGate(void (*refuseUnopened)(const Object* self, std::string_view method)) { screenGate = refuseUnopened; }

// The last wrapper put on is the first to run. A call therefore meets the ended-object guard, then
// the setter or destroy check, then the screen gate, and at last the method. Changing the order
// here would, for example, let a setter's value check raise an error on an object that has already
// ended.
void ClassInfo::addMethod(MethodInfo m) {
    declare(this, m.name);
    guardScreen(m);
    guardMethod(this, m, false);
    guardEnded(m);
    put(methods_, methodIndex_, std::move(m));
}
void ClassInfo::addStaticMethod(MethodInfo m) {
    guardMethod(this, m, true);
    put(staticMethods_, staticMethodIndex_, std::move(m));
}

namespace {
// A class path without its package, as modders see the class in their code.
std::string_view shortName(std::string_view path) {
    if (size_t dot = path.rfind('.'); dot != std::string_view::npos) path.remove_prefix(dot + 1);
    return path;
}
}  // namespace

// Gives "object" for a null pointer or an object without class info, so messages can use the
// result without a test of their own.
std::string shortClassName(const Object* o) {
    const ClassInfo* c = o ? o->classInfo() : nullptr;
    return std::string(shortName(c ? std::string_view(c->name()) : std::string_view("object")));
}

namespace {
std::unordered_set<const ClassInfo*>& savedDataClasses() {
    static std::unordered_set<const ClassInfo*> classes;
    return classes;
}
}  // namespace

void declareSavedData(const ClassInfo& c) { savedDataClasses().insert(&c); }

// Returns an empty string when the class can be saved, otherwise the reason it cannot. The class
// itself must have been declared, as a declared superclass does not count, but fields are tested
// all the way up the chain, where a single one without a setter is enough to refuse.
std::string notSavedData(const ClassInfo* c) {
    if (!c || !savedDataClasses().count(c) || c->oneOfAKind()) return "not a class of saved data";
    for (const ClassInfo* k = c; k; k = k->superClass())
        for (const FieldInfo& f : k->fields())
            if (!f.set) return "its field " + f.name + " cannot be read back";
    return {};
}

// For a class "a.Item" and a method "use" this gives "Item.use". With a null class it is the
// method name alone, without a dot.
std::string callLabel(const ClassInfo* cls, std::string_view method) {
    std::string out(shortName(cls ? std::string_view(cls->name()) : std::string_view()));
    if (!out.empty()) out += '.';
    out += method;
    return out;
}

namespace {
enum class Fault { Type, Range };

// The C++ type of an object without its namespaces ("LumTypedGroup<LumBasic>").
std::string cppTypeName(const std::type_info& t) {
    int status = 0;
    char* readable = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    // The text is copied before the buffer is freed, as the demangler allocates it with malloc and
    // leaves it to the caller. If demangling fails, the raw type name is used.
    std::string full = status == 0 && readable ? readable : t.name();
    std::free(readable);
    std::string out;
    size_t start = 0;
    // Runs one step past the end so that a name at the very end is written out too. With
    // "a::Group<a::Basic>", each "a" is dropped at its "::", "Group" is written at "<" and "Basic"
    // at ">", giving "Group<Basic>". Spaces are left out.
    for (size_t i = 0; i <= full.size(); ++i) {
        const bool part = i < full.size() && (std::isalnum(static_cast<unsigned char>(full[i])) || full[i] == '_');
        if (part) continue;
        if (full.compare(i, 2, "::") == 0) {  // a namespace or class before a name: left out
            start = i + 2;
            ++i;
            continue;
        }
        out.append(full, start, i - start);
        if (i < full.size() && full[i] != ' ') out += full[i];
        start = i + 1;
    }
    return out;
}

std::string_view withoutParameters(std::string_view type) { return type.substr(0, type.find('<')); }

// Builds the text for all type and range errors and always throws. A range fault is worded first,
// even for a null value; after that null has its own wording, since it has no type to name.
[[noreturn]] void refuse(const std::string& label, const std::string& which, Fault fault, const Dynamic& given,
                         const char* expected) {
    std::string text = label + ": ";
    std::string type(shortName(expected ? expected : "object"));
    if (fault == Fault::Range) {
        text += "out of range for " + which + ": expected " + type + ", got " + given.toString();
    } else if (given.isNull()) {
        text += "null object for " + which + " (expected " + type + ")";
    } else {
        const Object* o = given.isInstance() ? given.object() : nullptr;
        const std::string full = o && o->classInfo() ? o->classInfo()->name() : std::string(kindName(given.kind()));
        std::string got(shortName(full));
        // The expected type's parameters, if any, follow its class's path.
        const std::string_view path = expected ? withoutParameters(expected) : std::string_view();
        // With "a.Item" expected and "b.Item" given, both shorten to "Item" and the message would
        // say that an Item is not an Item, so the full paths are shown instead.
        if (got == withoutParameters(type) && expected && full != path) {
            // Two classes of one short name, from two packages: their paths tell them apart.
            type = expected;
            got = full;
        } else if (got == withoutParameters(type) && o) {
            // One registered class for several C++ types (the typed groups): both name their
            // parameters.
            got = cppTypeName(typeid(*o));
        }
        text += "wrong type for " + which + ": expected " + type + ", got " + got;
    }
    throw Exception(text);
}

std::string argumentWords(const std::string& arg) {
    return arg.empty() ? std::string("an argument") : "argument \"" + arg + "\"";
}
}  // namespace

// The pointer stays good after return because the set keeps its strings in nodes that do not move
// when it grows, and nothing is erased. For a class "a.Group" whose C++ type reads "Group<Basic>"
// the result is "a.Group<Basic>"; asking again gives the same pointer.
const char* objectTypeNameOf(const std::string& className, const std::type_info& type) {
    const std::string cpp = cppTypeName(type);
    const size_t open = cpp.find('<');
    static std::mutex lock;
    static std::unordered_set<std::string> names;
    const std::lock_guard<std::mutex> held(lock);
    return names.insert(open == std::string::npos ? className : className + cpp.substr(open)).first->c_str();
}

void refuseEndedArgument(const ClassInfo* cls, const char* method, const std::string& arg, const Object* given) {
    if (!given || !ScriptRun::active() || !isEnded(given)) return;
    // What lets go of an object or looks it up reads nothing of it; a style applied to an ended
    // text or sprite does nothing to it (its own setters do nothing once it ended).
    static constexpr std::string_view kLetsGoOrLooksUp[] = {"remove", "destroy", "kill", "put", "cancel",
                                                            "clear", "forget", "release", "indexOf", "contains",
                                                            "has", "apply"};
    // Names are matched by how they begin, so "removeAt" passes through "remove". A new method
    // whose name starts with one of these words is let through as well, whatever it does with the
    // object.
    const std::string_view name(method ? method : "");
    for (std::string_view start : kLetsGoOrLooksUp)
        if (name.substr(0, start.size()) == start) return;
    throw Exception(callLabel(cls, name) + ": " + argumentWords(arg) + ": the " + shortClassName(given) +
                    " was destroyed");
}

void throwBadArgument(const ClassInfo* cls, const char* method, const std::string& arg, const Dynamic& given,
                      const char* expected) {
    refuse(callLabel(cls, method), argumentWords(arg), Fault::Type, given, expected);
}

void throwBadField(const ClassInfo* cls, std::string_view field, const Dynamic& given, const char* expected) {
    refuse(callLabel(cls, field), "the field", Fault::Type, given, expected);
}

// A null arg means that the value was written to a field and not passed to a method, and the
// message then says "the field".
void throwOutOfRange(const ClassInfo* cls, std::string_view member, const std::string* arg, const Dynamic& given,
                     const char* expected) {
    refuse(callLabel(cls, member), arg ? argumentWords(*arg) : std::string("the field"), Fault::Range, given, expected);
}

// A negative index stands for an unknown position and gives "an element" instead of a number.
void throwBadElement(const std::string& list, std::string_view method, int64_t index, const Dynamic& given,
                     const char* expected) {
    std::string label = list;
    if (!method.empty()) label += "." + std::string(method);
    refuse(label, index < 0 ? std::string("an element") : "element " + std::to_string(index), Fault::Type, given,
           expected);
}

// The search for the dot starts at the "<" and goes back, so dots inside the parameters are not
// taken for the class's own: "a.Group<b.Item>" gives "Group<b.Item>". Without parameters the
// search starts at the end of the text.
std::string shortTypeName(std::string_view path) {
    const size_t dot = path.rfind('.', path.find('<'));
    return std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

namespace {
std::string listName(const ArrayRule& rule) {
    if (rule.list) return rule.list;
    return "Array<" + shortTypeName(rule.expected()) + ">";
}
}  // namespace

// The array must have a rule by the time this is called, as it is used without a test.
void ArrayData::refuseUnheld(const Dynamic& v, std::string_view method, int64_t index) const {
    if (!rule->takes(v)) throwBadElement(listName(*rule), method, index, v, rule->expected());
}

const ArrayRule* listRule(const ArrayRule& type, const ClassInfo* cls, std::string_view field) {
    static std::mutex lock;
    // Made once per field as the classes register, and kept for the process: lists hold them.
    static auto* names = new std::deque<std::pair<std::string, ArrayRule>>();
    const std::lock_guard<std::mutex> held(lock);
    // A deque does not move its existing elements when one is added at the end, so rule pointers
    // handed out earlier stay valid.
    auto& made = names->emplace_back(callLabel(cls, field), type);
    // Taken from the string in its final place. A short string may keep its characters inside the
    // object itself, so a pointer taken before it was stored could be left dangling.
    made.second.list = made.first.c_str();
    made.second.type = type.type;
    return &made.second;
}

// Both bounds infinite ask for a finite number, an infinite upper one alone gives "of at least",
// and the rest name both ends.
void throwPastBounds(const ClassInfo* cls, std::string_view member, const Dynamic& given, double least,
                     double most) {
    auto text = [](double v) { return Dynamic::floatExact(v).toString(); };
    const std::string range = std::isinf(least) && std::isinf(most) ? "that is finite"
                              : std::isinf(most)                     ? "of at least " + text(least)
                                                                     : "from " + text(least) + " to " + text(most);
    throw Exception(callLabel(cls, member) + ": out of range for the field: expected a number " + range + ", got " +
                    given.toString());
}

// Under a bounded rule, returning without an error is possible just for text, so a plain number
// that is within bounds must not be sent here: it would end in the refusal below. Under an
// unbounded rule, what is refused is a number that is not finite, written while a script runs or
// its budget is open.
void checkStoredNumber(const ClassInfo* cls, std::string_view member, const Dynamic& given, double stored,
                       const FieldRule& rule) {
    if (!rule.bounded) {
        // The engine's own writes (a save read back, a default) keep what they wrote.
        if (rule.anyNumber || std::isfinite(stored) || !(ScriptRun::active() || ScriptBudget::open())) return;
        throwPastBounds(cls, member, given, -HUGE_VAL, HUGE_VAL);
    }
    // A text counts when the whole of it reads as a number; null, a flag or any other text would
    // be read as 0 or 1 and pass for a value nobody wrote.
    if (given.isString()) {
        std::string_view t = given.str();
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
        const std::optional<DecimalRead> read = readDecimal(t);
        // The reader's count is compared with the trimmed length, so spaces around a number do no
        // harm but anything left over after it does. The bounds are tested on the stored value,
        // and both ends are allowed.
        if (read && read->used == t.size() && std::isfinite(stored) && stored >= rule.least && stored <= rule.most)
            return;
    }
    throwPastBounds(cls, member, given, rule.least, rule.most);
}

// An empty name lifts the finite-number rule for the whole class, any other name for that one
// method. Subclasses do not inherit it, as takesAnyNumber looks at this class alone.
void ClassInfo::takeAnyNumber(std::string method) {
    if (method.empty()) anyNumber_ = true;
    else anyNumberMethods_.push_back(std::move(method));
}

bool ClassInfo::takesAnyNumber(std::string_view method) const {
    return anyNumber_ || std::find(anyNumberMethods_.begin(), anyNumberMethods_.end(), method) != anyNumberMethods_.end();
}

// Does not test the number itself: the caller must already have found it not finite. What is
// decided here is whether that matters, which it does not for the engine's own calls or for a
// class or method that takes any number.
void refuseNonFiniteArgument(const ClassInfo* cls, std::string_view method, const std::string& arg,
                             const Dynamic& given) {
    if (!(ScriptRun::active() || ScriptBudget::open()) || (cls && cls->takesAnyNumber(method))) return;
    throw Exception(callLabel(cls, method) + ": out of range for " + argumentWords(arg) +
                    ": expected a number that is finite, got " + given.toString());
}

void ClassInfo::checkWrite(std::string_view name, const Dynamic& v) const {
    if (const PropertyInfo* p = findProperty(name); p && p->set) {
        if (p->check) p->check(v);
    } else if (const FieldInfo* f = findField(name); f && f->check) {
        f->check(v);
    }
}

// Must be called from inside a catch block, as the bare throw needs an exception in flight and
// ends the program without one. A label is added when the text is exactly the null-object one, so
// an error already labelled further in is passed on unchanged, as are other exception types.
void rethrowLabelled(const ClassInfo* cls, const char* method) {
    try {
        throw;
    } catch (const Exception& e) {
        if (e.value().isString() && e.value().str() == kNullObjectText)
            throw Exception(callLabel(cls, method) + ": " + std::string(kNullObjectText));
        throw;
    }
}

// A class counts as a subclass of itself, and a null argument gives false.
bool ClassInfo::isSubclassOf(const ClassInfo* other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->super_)
        if (c == other) return true;
    return false;
}

// The nearest class wins, so a member declared again in a subclass hides the one above it. The
// property and method searches work the same way.
const FieldInfo* ClassInfo::findField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->super_)
        if (auto* f = lookup(c->fields_, c->fieldIndex_, name)) return f;
    return nullptr;
}
const PropertyInfo* ClassInfo::findProperty(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->super_)
        if (auto* p = lookup(c->properties_, c->propertyIndex_, name)) return p;
    return nullptr;
}
const MethodInfo* ClassInfo::findMethod(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->super_)
        if (auto* m = lookup(c->methods_, c->methodIndex_, name)) return m;
    return nullptr;
}
const FieldInfo* ClassInfo::findStaticField(std::string_view name) const {
    return lookup(staticFields_, staticFieldIndex_, name);
}
const PropertyInfo* ClassInfo::findStaticProperty(std::string_view name) const {
    return lookup(staticProperties_, staticPropertyIndex_, name);
}
const MethodInfo* ClassInfo::findStaticMethod(std::string_view name) const {
    return lookup(staticMethods_, staticMethodIndex_, name);
}

// The class's own names come first, then those of each superclass in turn, with repeats dropped.
// If a class declares b and a, and its parent a and c, the list is b, a, c.
std::vector<std::string> ClassInfo::instanceFieldNames() const {
    std::vector<std::string> out;
    NameMap<bool> seen;
    auto put = [&](const std::string& n) {
        if (seen.emplace(n, true).second) out.push_back(n);
    };
    const auto& orders = memberOrders();
    for (const ClassInfo* c = this; c; c = c->super_) {
        auto it = orders.find(c);
        if (it == orders.end()) continue;
        for (const std::string& n : it->second.names) put(n);
    }
    return out;
}

std::vector<std::string> ClassInfo::staticFieldNames() const {
    std::vector<std::string> out;
    NameMap<bool> seen;
    auto put = [&](const std::string& n) {
        if (seen.emplace(n, true).second) out.push_back(n);
    };
    // Statics have no record of declaration order across kinds, so they are listed as fields, then
    // properties, then methods.
    for (auto& f : staticFields_) put(f.name);
    for (auto& p : staticProperties_) put(p.name);
    for (auto& m : staticMethods_) put(m.name);
    return out;
}

namespace {
[[noreturn]] void refuseAnother(const ClassInfo* cls) {
    const std::string label = callLabel(cls, "new");
    // Taking 4 characters off the label removes ".new" and leaves the short class name.
    throw Exception(label + ": the game has one " + label.substr(0, label.size() - 4) +
                    ", made as it starts; script code cannot make another");
}
}  // namespace

Ref<Object> ClassInfo::createInstance(Args args) const {
    if (oneOfAKind_) refuseAnother(this);
    if (!ctor_) throw Exception("Class " + name_ + " has no constructor");
    return ctor_(args);
}

// Prefers the maker meant for empty objects and falls back to the constructor called without
// arguments, so in that case the constructor's own code does run.
Ref<Object> ClassInfo::createEmptyInstance() const {
    if (oneOfAKind_) refuseAnother(this);
    if (empty_) return empty_();
    if (ctor_) return ctor_(Args());
    throw Exception("Class " + name_ + " cannot be created empty");
}

EnumInfo::EnumInfo(std::string name, std::vector<EnumConstructor> ctors, EnumText text)
    : name_(std::move(name)), ctors_(std::move(ctors)) {
    // For "a.Kind" the prefix is "Kind.". In a name without a dot rfind gives npos, and adding 1
    // wraps it to 0, so the whole name is kept.
    if (text == EnumText::Qualified) textPrefix_ = name_.substr(name_.rfind('.') + 1) + ".";
    // Constructors without arguments share one ready-made value each. The slots of the others stay
    // empty, so that value() gives an empty result for them as it does for an index out of range.
    plain_.resize(ctors_.size());
    for (size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].argCount == 0) plain_[i] = Dynamic::enumValue(this, int(i));
}

int EnumInfo::indexOf(std::string_view ctor) const {
    for (size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].name == ctor) return int(i);
    return -1;
}

Dynamic EnumInfo::value(int index) const {
    if (index < 0 || size_t(index) >= plain_.size()) return Dynamic();
    return plain_[size_t(index)];
}

Dynamic EnumInfo::create(int index, std::vector<Dynamic> args) const {
    if (index < 0 || size_t(index) >= ctors_.size()) return Dynamic();
    if (args.empty() && ctors_[size_t(index)].argCount == 0) return plain_[size_t(index)];
    return Dynamic::enumValue(this, index, std::move(args));
}

namespace registry {

// A name registered again now resolves to the new class and adds no second entry to the order.
void addClass(ClassInfo* c) {
    Tables& t = tables();
    auto [it, fresh] = t.classes.emplace(c->name_, c);
    if (!fresh) it->second = c;
    else t.order.push_back(c);
    c->registered_ = true;
}

void addEnum(std::unique_ptr<EnumInfo> e) {
    // Copied first because the enum is moved into the table on the next line.
    std::string name = e->name();
    tables().enums[name] = std::move(e);
}

// The pointer stays right after the move, since ownership changes hands but the enum stays where
// it was built. That matters because its ready-made values were created with its address.
const EnumInfo* defineEnum(std::string name, std::vector<EnumConstructor> ctors, EnumText text) {
    auto e = std::make_unique<EnumInfo>(std::move(name), std::move(ctors), text);
    const EnumInfo* p = e.get();
    addEnum(std::move(e));
    return p;
}

const ClassInfo* resolveClass(std::string_view name) {
    Tables& t = tables();
    auto it = t.classes.find(name);
    return it == t.classes.end() ? nullptr : it->second;
}

const EnumInfo* resolveEnum(std::string_view name) {
    Tables& t = tables();
    auto it = t.enums.find(name);
    return it == t.enums.end() ? nullptr : it->second.get();
}

// Returns a copy, so a caller can go through it while more classes are being registered.
std::vector<const ClassInfo*> allClasses() { return tables().order; }

}  // namespace registry
}  // namespace runtime
