/*
 * Reads, writes, calls and creates values by name at run time, for code that holds a Dynamic and a
 * string. field() picks a lookup by the value's kind; getProperty() and setProperty() try an
 * accessor first and then fall back to field() and setField(). The path functions and callMethod()
 * build on these. A method read as a value becomes a bound function, tied to the script running at
 * that moment. The Type half finds classes and enumerations and makes instances, with
 * createEnumIndex() as the shared last step for enumeration values built from arguments.
 */
#include "runtime/Reflect.hpp"

#include <algorithm>
#include <optional>

#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/ScriptOwner.hpp"
#include "runtime/Utf.hpp"

namespace runtime {

namespace {

// A method a script hands on as a function (to a signal, a timer, a tween) is the script's
// call whenever it runs: under the script's guard (an error is traced as the script's), and
// what it ends or stops is the script's doing.
template <class Call>
Function::Body asTheScripts(Call call) {
    // The script is noted when the function is made, not when it runs: by the time a timer or
    // signal calls it, another script or none may be running.
    ScriptOwner::Link by = ScriptOwner::Link::toRunning();
    // With no script running, the call goes back unwrapped and costs nothing extra.
    if (by.empty()) return call;
    return [call = std::move(call), by = std::move(by)](Args a) {
        return ScriptOwner::callHeld(
            by,
            [&] {
                // Lives for the length of the call, so the mark is gone again on return and on a
                // throw alike.
                const ScriptsDeed deed;
                return call(a);
            },
            [] { return false; });
    };
}

Dynamic bindMethod(Object* self, const MethodInfo* m) {
    // The lambda copies this Ref, so the bound function keeps its object alive for as long as the
    // function itself exists.
    Ref<Object> keep(self);
    return Dynamic(make<Function>(asTheScripts([keep, m](Args a) { return m->invoke(keep.get(), a); }), self, m, m->name));
}

// The static counterpart of bindMethod: there is no object to keep, and invoke gets null in its
// place.
Dynamic bindStatic(const MethodInfo* m) {
    return Dynamic(make<Function>(asTheScripts([m](Args a) { return m->invoke(nullptr, a); }), nullptr, m, m->name));
}

// Keeps "not given" apart from 0: a missing or null argument gives nullopt, which charAt turns
// into 0 while indexOf passes it on as no start index.
std::optional<int64_t> optInt(Args args, size_t i) {
    if (i >= args.size() || args[i].isNull()) return std::nullopt;
    return args[i].toInt();
}

// Text methods reachable by name; indexes count UTF-16 units.
Dynamic stringMember(const Dynamic& str, std::string_view name) {
    if (name == "length") return int32_t(utf::length(str.str()));
    // A copy, because the returned function outlives this call and a captured reference to str
    // would dangle.
    Dynamic self = str;
    // Wraps a body as a function over self. The wrapper captures by reference but is used within
    // this call; the function it returns holds self and body by value.
    auto fn = [&](auto body) { return Dynamic::function([self, body](Args args) { return body(self.str(), args); }); };
    // A missing argument reads as the text "null", so indexOf() without arguments searches for
    // those four letters.
    auto text = [](Args args, size_t i) { return i < args.size() ? args[i].toString() : std::string("null"); };
    if (name == "charAt")
        return fn([](const std::string& s, Args a) { return Dynamic(utf::charAt(s, optInt(a, 0).value_or(0))); });
    if (name == "charCodeAt")
        return fn([](const std::string& s, Args a) {
            // The helper's result may be empty, and the script then sees null rather than a
            // number.
            auto c = utf::charCodeAt(s, optInt(a, 0).value_or(0));
            return c ? Dynamic(*c) : Dynamic();
        });
    if (name == "indexOf")
        return fn([text](const std::string& s, Args a) { return Dynamic(utf::indexOf(s, text(a, 0), optInt(a, 1))); });
    if (name == "lastIndexOf")
        return fn([text](const std::string& s, Args a) {
            return Dynamic(utf::lastIndexOf(s, text(a, 0), optInt(a, 1)));
        });
    if (name == "split")
        return fn([text](const std::string& s, Args a) {
            std::vector<Dynamic> parts;
            for (auto& p : utf::split(s, text(a, 0))) parts.emplace_back(std::move(p));
            return Dynamic::array(std::move(parts));
        });
    if (name == "substr")
        return fn([](const std::string& s, Args a) {
            return Dynamic(utf::substr(s, optInt(a, 0).value_or(0), optInt(a, 1)));
        });
    if (name == "substring")
        return fn([](const std::string& s, Args a) {
            return Dynamic(utf::substring(s, optInt(a, 0).value_or(0), optInt(a, 1)));
        });
    if (name == "toLowerCase") return fn([](const std::string& s, Args) { return Dynamic(utf::toLower(s)); });
    if (name == "toUpperCase") return fn([](const std::string& s, Args) { return Dynamic(utf::toUpper(s)); });
    if (name == "toString") return fn([](const std::string& s, Args) { return Dynamic(s); });
    return Dynamic();
}

// Array methods reachable by name.
Dynamic arrayMember(const Dynamic& a, std::string_view name) {
    // Answered at once as a number; the names below give functions that work on the array when
    // they are called.
    if (name == "length") return a.arr().length();
    Dynamic self = a;
    auto fn = [&](auto body) { return Dynamic::function([self, body](Args args) { return body(self.arr(), args); }); };
    // A missing argument reads as null, so the bodies below needn't check the argument count.
    auto at = [](Args args, size_t i) { return i < args.size() ? args[i] : Dynamic(); };
    if (name == "push")
        return fn([at](ArrayData& d, Args args) {
            // admit and makeRoom both come before the vector changes, so an exception from either
            // leaves the items without the new value. unshift and insert keep the same order.
            d.admit(at(args, 0), "push");
            d.makeRoom(1);
            d.items.push_back(at(args, 0));
            return Dynamic(d.length());
        });
    if (name == "pop")
        return fn([](ArrayData& d, Args) {
            // back() on an empty vector is undefined, so an empty array gives null. The value is
            // copied out first because pop_back destroys the original.
            if (d.items.empty()) return Dynamic();
            Dynamic v = d.items.back();
            d.items.pop_back();
            return v;
        });
    if (name == "shift")
        return fn([](ArrayData& d, Args) {
            if (d.items.empty()) return Dynamic();
            Dynamic v = d.items.front();
            // Erasing at the front moves the remaining items down, so the cost grows with the
            // length of the array, unlike pop.
            d.items.erase(d.items.begin());
            return v;
        });
    if (name == "unshift")
        return fn([at](ArrayData& d, Args args) {
            d.admit(at(args, 0), "unshift");
            d.makeRoom(1);
            d.items.insert(d.items.begin(), at(args, 0));
            return Dynamic();
        });
    if (name == "insert")
        return fn([at](ArrayData& d, Args args) {
            int32_t n = d.length(), pos = at(args, 0).toInt();
            // A negative position counts from the end. With three items, -1 becomes 2, -5 is held
            // at 0, and 9 is cut to 3 below, which appends. Without both bounds the iterator could
            // leave the vector.
            if (pos < 0) pos = std::max(0, n + pos);
            pos = std::min(pos, n);
            d.admit(at(args, 1), "insert");
            d.makeRoom(1);
            d.items.insert(d.items.begin() + pos, at(args, 1));
            return Dynamic();
        });
    if (name == "remove")
        return fn([at](ArrayData& d, Args args) {
            // Takes out the first equal item and leaves later duplicates; the result says whether
            // one was found.
            auto it = std::find(d.items.begin(), d.items.end(), at(args, 0));
            if (it == d.items.end()) return Dynamic(false);
            d.items.erase(it);
            return Dynamic(true);
        });
    if (name == "indexOf" || name == "contains") {
        // The name is compared once here and kept as a flag, since the string_view may no longer
        // be valid when the function is called.
        bool contains = name == "contains";
        return fn([at, contains](ArrayData& d, Args args) {
            auto it = std::find(d.items.begin(), d.items.end(), at(args, 0));
            if (contains) return Dynamic(it != d.items.end());
            return Dynamic(it == d.items.end() ? -1 : int32_t(it - d.items.begin()));
        });
    }
    if (name == "join")
        return fn([at](ArrayData& d, Args args) {
            std::string sep = at(args, 0).toString(), out;
            for (size_t i = 0; i < d.items.size(); ++i) {
                // The separator goes in front of each item but the first, so 1, 2, 3 joined with
                // "-" gives "1-2-3" and an empty array gives an empty text.
                if (i) out += sep;
                out += d.items[i].toString();
            }
            return Dynamic(std::move(out));
        });
    if (name == "copy") return fn([](ArrayData& d, Args) { return Dynamic::array(d.items); });
    if (name == "concat")
        return fn([at](ArrayData& d, Args args) {
            // Works on a copy, so the source array keeps its items. An argument that is not an
            // array adds nothing, and the result is then a plain copy.
            std::vector<Dynamic> out = d.items;
            Dynamic other = at(args, 0);
            if (other.isArray()) out.insert(out.end(), other.arr().items.begin(), other.arr().items.end());
            return Dynamic::array(std::move(out));
        });
    // This and iterator use the captured self, as they need the whole value and not its ArrayData.
    if (name == "toString") return fn([self](ArrayData&, Args) { return Dynamic(self.toString()); });
    if (name == "iterator") return fn([self](ArrayData&, Args) { return arrayIterator(self); });
    return Dynamic();
}

// A constructor of `e` by name: its shared value, or a function that builds one from its
// arguments; null for any other name.
Dynamic constructorByName(const EnumInfo* e, std::string_view name) {
    const int index = e->indexOf(name);
    if (index < 0) return Dynamic();
    if (e->constructors()[size_t(index)].argCount == 0) return e->value(index);
    // The argument count is checked when the function is called, not here: createEnumIndex throws
    // if it doesn't match.
    return Dynamic::function([e, index](Args args) { return Type::createEnumIndex(e, index, args); });
}

}  // namespace

namespace Reflect {

// Plain lookup that runs no property accessor. A field comes before a method of the same name, and
// a name that an instance or class lacks gives null instead of an error. A null value falls to the
// default case and also reads as null, which getPath relies on.
Dynamic field(const Dynamic& o, std::string_view name) {
    switch (o.kind()) {
        case Kind::Instance: {
            Object* obj = o.object();
            const ClassInfo* c = obj->classInfo();
            if (!c) return Dynamic();
            if (const FieldInfo* f = c->findField(name)) return f->get(obj);
            if (const MethodInfo* m = c->findMethod(name)) return bindMethod(obj, m);
            return Dynamic();
        }
        case Kind::Record: return o.rec().get(name);
        case Kind::Class: {
            const ClassInfo* c = o.classInfo();
            if (const FieldInfo* f = c->findStaticField(name)) return f->get(nullptr);
            if (const MethodInfo* m = c->findStaticMethod(name)) return bindStatic(m);
            return Dynamic();
        }
        case Kind::String: return stringMember(o, name);
        case Kind::Array: return arrayMember(o, name);
        case Kind::StringMap: case Kind::IntMap: case Kind::ObjectMap: return mapMember(o, name);
        case Kind::Enum: return constructorByName(o.enumInfo(), name);
        case Kind::EnumValue: {
            // A value answers its enumeration's constructors too, then its own tag and index.
            const EnumValueData& d = o.enumData();
            // A value without a type answers null to every name, "index" included;
            // constructorByName would otherwise read through a null pointer.
            if (!d.type) return Dynamic();
            // Constructors come first, so in an enumeration that has a constructor called "index",
            // that name gives the constructor and not the number.
            if (Dynamic c = constructorByName(d.type, name); !c.isNull()) return c;
            if (name == "tag") {
                std::string tag = Type::enumConstructor(o);
                return tag.empty() ? Dynamic() : Dynamic(std::move(tag));
            }
            if (name == "index") return Dynamic(d.index);
            return Dynamic();
        }
        default: return Dynamic();
    }
}

// A property without a getter is passed over, and the name then goes to field(), which may still
// find a field or method under it.
Dynamic getProperty(const Dynamic& o, std::string_view name) {
    if (o.isInstance()) {
        Object* obj = o.object();
        if (const ClassInfo* c = obj->classInfo())
            if (const PropertyInfo* p = c->findProperty(name); p && p->get) return p->get(obj);
    } else if (o.isClass()) {
        if (const PropertyInfo* p = o.classInfo()->findStaticProperty(name); p && p->get) return p->get(nullptr);
    }
    return field(o, name);
}

void setField(const Dynamic& o, std::string_view name, const Dynamic& value) {
    switch (o.kind()) {
        // Writing to null raises an error, although reading from it through field() gives null.
        case Kind::Null: throwNullObject();
        case Kind::Instance: {
            Object* obj = o.object();
            const ClassInfo* c = obj->classInfo();
            const FieldInfo* f = c ? c->findField(name) : nullptr;
            // Covers an object without a reflected class, an unknown name and a field without a
            // setter. Methods aren't looked up, so a script can't replace one by assigning to its
            // name.
            if (!f || !f->set) throwInvalidField(name);
            f->set(obj, value);
            return;
        }
        case Kind::Record: o.rec().set(name, value); return;
        case Kind::Class: {
            const FieldInfo* f = o.classInfo()->findStaticField(name);
            if (!f || !f->set) throwInvalidField(name);
            f->set(nullptr, value);
            return;
        }
        default: throwInvalidField(name);
    }
}

// Returns what the setter returned, which may differ from the value passed in; after a plain field
// write it returns the value itself. A property without a setter goes on to setField, which throws
// unless a writable field has that name.
Dynamic setProperty(const Dynamic& o, std::string_view name, const Dynamic& value) {
    if (o.isInstance()) {
        Object* obj = o.object();
        if (const ClassInfo* c = obj->classInfo())
            if (const PropertyInfo* p = c->findProperty(name); p && p->set) return p->set(obj, value);
    } else if (o.isClass()) {
        if (const PropertyInfo* p = o.classInfo()->findStaticProperty(name); p && p->set)
            return p->set(nullptr, value);
    }
    setField(o, name, value);
    return value;
}

// Counts properties and methods as well as fields. Strings, arrays, maps and enumeration values
// give false, even for names that field() answers.
bool hasField(const Dynamic& o, std::string_view name) {
    switch (o.kind()) {
        case Kind::Record: return o.rec().has(name);
        case Kind::Instance: {
            const ClassInfo* c = o.object()->classInfo();
            return c && (c->findField(name) || c->findProperty(name) || c->findMethod(name));
        }
        case Kind::Class: {
            const ClassInfo* c = o.classInfo();
            return c->findStaticField(name) || c->findStaticProperty(name) || c->findStaticMethod(name);
        }
        default: return false;
    }
}

bool deleteField(const Dynamic& o, std::string_view name) { return o.isRecord() && o.rec().remove(name); }

std::vector<std::string> fields(const Dynamic& o) {
    std::vector<std::string> out;
    if (o.isRecord()) {
        for (auto& f : o.rec().fields) out.push_back(f.first);
    } else if (o.isInstance()) {
        // Goes from the object's own class up through its superclasses. A name declared at several
        // levels is listed once, at its most derived place. Properties and methods aren't
        // included.
        for (const ClassInfo* c = o.object()->classInfo(); c; c = c->superClass())
            for (auto& f : c->fields())
                if (std::find(out.begin(), out.end(), f.name) == out.end()) out.push_back(f.name);
    } else if (o.isClass()) {
        // Lists the static fields of this class alone, without going up to the superclass.
        for (auto& f : o.classInfo()->staticFields()) out.push_back(f.name);
    }
    return out;
}

// A string is looked up on the object as a method name. Anything else is taken as the function
// itself, and the object is then not used, so it may be null.
Dynamic callMethod(const Dynamic& o, const Dynamic& f, Args args) {
    if (f.isString()) {
        if (o.isNull()) throw Exception("Invalid object");
        return callFunction(getProperty(o, f.str()), args);
    }
    return callFunction(f, args);
}

Dynamic callMethod(const Dynamic& o, std::string_view method, Args args) {
    if (o.isNull()) throw Exception("Invalid object");
    if (o.isInstance()) {  // skip making a bound function for the common case
        Object* obj = o.object();
        if (const ClassInfo* c = obj->classInfo())
            if (const MethodInfo* m = c->findMethod(method)) return m->invoke(obj, args);
    } else if (o.isClass()) {
        if (const MethodInfo* m = o.classInfo()->findStaticMethod(method)) return m->invoke(nullptr, args);
    }
    // Reached when no method has the name, as for a field that holds a function, or for kinds such
    // as arrays and strings, whose methods field() builds.
    return callFunction(getProperty(o, method), args);
}

// For "a.b.c" the steps are "a", "b" and "c", each read from the result of the one before. A
// missing middle step gives null, and reading on from null stays null, so a broken path ends in
// null without an error.
Dynamic getPath(const Dynamic& o, std::string_view path) {
    Dynamic cur = o;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        // On the last step the length is npos, which substr takes as "to the end".
        cur = getProperty(cur, path.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return cur;
        start = dot + 1;
    }
}

Dynamic setPath(const Dynamic& o, std::string_view path, const Dynamic& value) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return setProperty(o, path, value);
    // For "a.b.c" this reads "a.b" and then sets "c" on it. If "a.b" is missing the target is
    // null, and setField raises the null-object error.
    Dynamic target = getPath(o, path.substr(0, dot));
    return setProperty(target, path.substr(dot + 1), value);
}

}  // namespace Reflect

namespace Type {

const ClassInfo* resolveClass(std::string_view name) { return registry::resolveClass(name); }
const EnumInfo* resolveEnum(std::string_view name) { return registry::resolveEnum(name); }

// A class is tried first, so it hides an enumeration with the same name.
Dynamic resolveType(std::string_view name) {
    if (const ClassInfo* c = registry::resolveClass(name)) return Dynamic::classValue(c);
    if (const EnumInfo* e = registry::resolveEnum(name)) return Dynamic::enumType(e);
    return Dynamic();
}

Dynamic toEnumValue(const EnumInfo* e, const Dynamic& v) {
    if (!e) return Dynamic();
    // A value of another enumeration gives null; it is not converted by its name or index.
    if (v.isEnumValue()) return v.enumData().type == e ? v : Dynamic();
    const int index = v.isString() ? e->indexOf(v.str()) : v.toInt();
    // An unknown name arrives here as a negative index, so it gives null just as a number out of
    // range does.
    if (index < 0 || size_t(index) >= e->constructors().size()) return Dynamic();
    return e->value(index);  // null for a constructor that takes arguments
}

Dynamic createInstance(const ClassInfo* c, Args args) {
    if (!c) return Dynamic();
    // The temporary holder lives to the end of the full expression, so the object is still held
    // while Dynamic::instance receives the bare pointer.
    return Dynamic::instance(c->createInstance(args).get());
}

Dynamic createEmptyInstance(const ClassInfo* c) {
    if (!c) return Dynamic();
    return Dynamic::instance(c->createEmptyInstance().get());
}

const ClassInfo* getClass(const Dynamic& v) { return v.isInstance() ? v.object()->classInfo() : nullptr; }
std::string getClassName(const ClassInfo* c) { return c ? c->name() : std::string(); }
const ClassInfo* getSuperClass(const ClassInfo* c) { return c ? c->superClass() : nullptr; }
std::vector<std::string> getInstanceFields(const ClassInfo* c) {
    return c ? c->instanceFieldNames() : std::vector<std::string>{};
}
std::vector<std::string> getClassFields(const ClassInfo* c) {
    return c ? c->staticFieldNames() : std::vector<std::string>{};
}

// A missing enumeration gives null, but a bad index or argument count throws.
Dynamic createEnumIndex(const EnumInfo* e, int index, Args args) {
    if (!e) return Dynamic();
    // The negative test must come first: -1 cast to size_t would be a huge number, and the message
    // needs the index as it was given.
    if (index < 0 || size_t(index) >= e->constructors().size())
        throw Exception("Unknown enum index " + e->name() + "@" + std::to_string(index));
    const EnumConstructor& c = e->constructors()[size_t(index)];
    if (int(args.size()) != c.argCount)
        throw Exception("Constructor " + c.name + " takes " + std::to_string(c.argCount) + " arguments");
    return e->create(index, std::vector<Dynamic>(args.begin(), args.end()));
}

Dynamic createEnum(const EnumInfo* e, std::string_view ctor, Args args) {
    if (!e) return Dynamic();
    const int index = e->indexOf(ctor);
    // The argument count is checked first: an unknown name expects -1 arguments.
    const int expected = index < 0 ? -1 : e->constructors()[size_t(index)].argCount;
    // For "game.Color" the text after the last point gives "Color_obj". Without a point rfind
    // returns npos, and npos + 1 wraps to 0, so the whole name is used.
    const std::string owner = e->name().substr(e->name().rfind('.') + 1) + "_obj";
    if (int(args.size()) != expected)
        throw Exception("Invalid enum arg count for " + owner + "." + std::string(ctor) + ": expected " +
                        std::to_string(expected) + ", got " + std::to_string(args.size()));
    if (index < 0) throw Exception("Invalid enum constructor for " + owner + ": " + std::string(ctor));
    return createEnumIndex(e, index, args);
}

// Gives -1 for anything that is not an enumeration value, the same number a value made empty
// carries.
int enumIndex(const Dynamic& v) { return v.isEnumValue() ? v.enumData().index : -1; }
std::string enumConstructor(const Dynamic& v) {
    // Gives an empty text, not an error, for a value of another kind or one without a type;
    // field() turns that into null for "tag".
    if (!v.isEnumValue() || !v.enumData().type) return {};
    const auto& ctors = v.enumData().type->constructors();
    const int index = v.enumData().index;  // -1 for a value made empty
    return index >= 0 && size_t(index) < ctors.size() ? ctors[size_t(index)].name : std::string();
}
// Returns a copy of the list, so adding to it or removing from it leaves the enumeration value as
// it was.
std::vector<Dynamic> enumParameters(const Dynamic& v) {
    return v.isEnumValue() ? v.enumData().args : std::vector<Dynamic>{};
}

}  // namespace Type
}  // namespace runtime
