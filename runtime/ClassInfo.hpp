#pragma once

#include <typeinfo>
// The class registry: every reflected class and enumeration, reachable by its dotted name.
// Registration happens once at start-up (see ClassBuilder.hpp); lookups are hash-based.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace runtime {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

struct ArgInfo {
    std::string name;
    bool optional = false;    // may be left out
    bool hasDefault = false;  // a left-out (or null) argument takes defaultValue
    Dynamic defaultValue;
};

// A stored field: read and write go straight to the storage. `self` is null for statics.
struct FieldInfo {
    std::string name;
    std::function<Dynamic(Object* self)> get;
    std::function<void(Object* self, const Dynamic& v)> set;  // empty when read-only
    // What a write checks before it stores (raises on a value the field refuses); empty when
    // the writer takes anything. A set_<name> method called by name checks its value the same way.
    std::function<void(const Dynamic& v)> check = {};
};

// A property: reads and writes go through get_/set_ accessors.
struct PropertyInfo {
    std::string name;
    std::function<Dynamic(Object* self)> get;                     // empty when write-only
    std::function<Dynamic(Object* self, const Dynamic& v)> set;  // returns what the assignment yields
    std::function<void(const Dynamic& v)> check = {};            // as a field's
};

struct MethodInfo {
    std::string name;
    std::vector<ArgInfo> args;
    std::function<Dynamic(Object* self, Args args)> invoke;
};

// What a field's declaration says beyond its type (see ClassBuilder.hpp). An object, a list of
// objects, a callback or a plain geometry value refuses null unless the field may be empty (the
// engine checks it wherever it reads it); only the engine writes a read-only field; a dynamic
// field may be held to the one kind of value the engine reads it as.
// A number field may be held to a range: a write past it, NaN, the infinities and what is no
// number (null, a flag, a text that does not read as one) are refused. Without a range, a
// floating field written by script code takes no NaN or infinity (the game's own code reads
// such fields every frame) unless it takes any number.
struct FieldRule {
    bool mayBeNull = false;
    bool readOnly = false;
    bool anyKind = true;
    Kind kind = Kind::Null;
    bool bounded = false;
    double least = 0, most = 0;
    bool anyNumber = false;
};
inline constexpr FieldRule mayBeNull{true, false, true, Kind::Null};
inline constexpr FieldRule anyNumber{false, false, true, Kind::Null, false, 0, 0, true};
inline constexpr FieldRule readOnly{false, true, true, Kind::Null};
constexpr FieldRule holding(Kind kind) { return FieldRule{false, false, false, kind}; }
constexpr FieldRule within(double least, double most) {
    return FieldRule{false, false, true, Kind::Null, true, least, most};
}

class ClassInfo;
namespace registry {
void addClass(ClassInfo* c);
}

// A bridged call refused before it runs: "<Class>.<method>: " then what is wrong with the
// argument. `expected` names the object type the parameter takes (null: any engine object).
[[noreturn]] void throwBadArgument(const ClassInfo* cls, const char* method, const std::string& arg,
                                   const Dynamic& given, const char* expected);
// A write by name refused before it stores: "<Class>.<field>: " then what is wrong with the
// value, as for arguments.
[[noreturn]] void throwBadField(const ClassInfo* cls, std::string_view field, const Dynamic& given,
                                const char* expected);
// A value a list the engine keeps typed refused: "<list>.<method>: " (or "<list>: " with the index
// written) then what is wrong with it, as for fields ("null object for element 3 (expected Note)").
[[noreturn]] void throwBadElement(const std::string& list, std::string_view method, int64_t index, const Dynamic& given,
                                  const char* expected);
// A type's path without its package, its parameters kept ("lumen.group.LumTypedGroup<Note>" gives
// "LumTypedGroup<Note>"), as refusals name types.
std::string shortTypeName(std::string_view path);
// The rule of a list field: the element type's rule under the field's name, made once as the
// class registers and kept for the process.
const ArrayRule* listRule(const ArrayRule& type, const ClassInfo* cls, std::string_view field);
// A number that the integer or enumeration a bridged call or field takes holds no value of
// (NaN, an infinity, past the range). A null `arg` names the field itself.
[[noreturn]] void throwOutOfRange(const ClassInfo* cls, std::string_view member, const std::string* arg,
                                  const Dynamic& given, const char* expected);
// A number past the range a field is held to (runtime::within): "<Class>.<field>: out of range
// for the field: expected a number from <least> to <most>, got <given>".
[[noreturn]] void throwPastBounds(const ClassInfo* cls, std::string_view member, const Dynamic& given, double least,
                                  double most);
// A number write the inline check of the builders did not pass at once (see FieldRule): raises
// as throwPastBounds does, or returns when the value is one the field takes after all (a text
// that reads as a number in the range; a non-finite number written by the engine itself).
void checkStoredNumber(const ClassInfo* cls, std::string_view member, const Dynamic& given, double stored,
                       const FieldRule& rule);
// A number argument of a bridged call that is NaN or an infinity once converted (what the
// game's own code would meet in a field it reads every frame): given by script code, raises
// "<Class>.<method>: out of range for argument "<arg>": expected a number that is finite, got
// NaN", unless the class (or that method) takes any number (ClassInfo::takeAnyNumber). A null
// `cls` labels a host function by its name alone. The engine's own calls keep what they pass.
void refuseNonFiniteArgument(const ClassInfo* cls, std::string_view method, const std::string& arg,
                             const Dynamic& given);
// The name a refusal gives an object parameter's type: the registered class's, with the C++
// type's parameters where it has some ("lumen.group.LumTypedGroup<Note>"). Kept for the process.
const char* objectTypeNameOf(const std::string& className, const std::type_info& type);
// An ended object (see markEnded) given to a bridged call by script code: raises
// "<Class>.<method>: argument "<arg>": the <Class> was destroyed", but to a call that lets go of
// objects or looks one up (remove, kill, put, cancel..., indexOf, contains), which takes it as
// it was before.
void refuseEndedArgument(const ClassInfo* cls, const char* method, const std::string& arg, const Object* given);
// Asked before script code calls a create, update, tryUpdate or draw by name, to refuse it on a
// screen the game has not opened (the engine's screens set it once at start-up).
void setScreenGate(void (*refuseUnopened)(const Object* self, std::string_view method));
// The same start for any error a bridged method raises about its own arguments.
std::string callLabel(const ClassInfo* cls, std::string_view method);
// An object's class as modders see it in their code, without its package ("object" for none).
std::string shortClassName(const Object* o);
// Inside a catch block: the error being handled again, the bare null-object error given the
// method's label first.
[[noreturn]] void rethrowLabelled(const ClassInfo* cls, const char* method);

class ClassInfo {
public:
    ClassInfo() = default;
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const noexcept { return name_; }
    const ClassInfo* superClass() const noexcept { return super_; }
    bool isRegistered() const noexcept { return registered_; }
    bool isSubclassOf(const ClassInfo* other) const noexcept;

    // Lookups walk up the superclasses.
    const FieldInfo* findField(std::string_view name) const;
    const PropertyInfo* findProperty(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
    // Statics belong to this class only.
    const FieldInfo* findStaticField(std::string_view name) const;
    const PropertyInfo* findStaticProperty(std::string_view name) const;
    const MethodInfo* findStaticMethod(std::string_view name) const;

    // Raises as a write by name of the instance member would refuse the value (the property's
    // check, else the field's); the game's own writes that bypass the name ask it first.
    void checkWrite(std::string_view name, const Dynamic& v) const;

    // Names of fields, properties and methods, own first then inherited, in declaration order.
    std::vector<std::string> instanceFieldNames() const;
    std::vector<std::string> staticFieldNames() const;

    bool canConstruct() const noexcept { return ctor_ && !oneOfAKind_; }
    // The engine makes the one instance itself as it starts (a front end whose making takes over
    // the game's managers): nothing makes another by name, neither a script's `new` nor a reader
    // of saved data.
    void setOneOfAKind() noexcept { oneOfAKind_ = true; }
    bool oneOfAKind() const noexcept { return oneOfAKind_; }
    // The class's methods (or only the one named) take NaN and the infinities from script code:
    // functions of numbers that keep nothing the game reads (see refuseNonFiniteArgument).
    void takeAnyNumber(std::string method = {});
    bool takesAnyNumber(std::string_view method) const;
    Ref<Object> createInstance(Args args) const;
    // An instance made without running the constructor (for readers of saved data).
    Ref<Object> createEmptyInstance() const;

    // Own entries in declaration order (stored fields: what writers of instances walk; the
    // rest: what a walk over everything scripts can reach goes through).
    const std::vector<FieldInfo>& fields() const noexcept { return fields_; }
    const std::vector<FieldInfo>& staticFields() const noexcept { return staticFields_; }
    const std::vector<PropertyInfo>& properties() const noexcept { return properties_; }
    const std::vector<PropertyInfo>& staticProperties() const noexcept { return staticProperties_; }
    const std::vector<MethodInfo>& methods() const noexcept { return methods_; }
    const std::vector<MethodInfo>& staticMethods() const noexcept { return staticMethods_; }

    // The one way a description is filled: the builders in ClassBuilder.hpp and the few
    // hand-made descriptions all come through here. An entry named like an earlier one of the
    // same kind replaces it in place.
    void setName(std::string name) { name_ = std::move(name); }
    void setSuperClass(const ClassInfo* super) noexcept { super_ = super; }
    void setConstructor(std::function<Ref<Object>(Args)> ctor) { ctor_ = std::move(ctor); }
    void setEmptyMaker(std::function<Ref<Object>()> make) { empty_ = std::move(make); }
    void addField(FieldInfo f);
    void addStaticField(FieldInfo f);
    void addProperty(PropertyInfo p);
    void addStaticProperty(PropertyInfo p);
    // A method named destroy (or put or putWeak, taking nothing: an object giving itself to its
    // pool) is refused to script code on an object the game made (see ScriptEnds.hpp); a
    // set_<name> method checks its value as writing <name> would.
    void addMethod(MethodInfo m);
    void addStaticMethod(MethodInfo m);

private:
    friend void registry::addClass(ClassInfo* c);

    std::string name_;
    const ClassInfo* super_ = nullptr;
    bool registered_ = false;
    bool oneOfAKind_ = false;
    bool anyNumber_ = false;
    std::vector<std::string> anyNumberMethods_;
    std::function<Ref<Object>(Args)> ctor_;
    std::function<Ref<Object>()> empty_;
    std::vector<FieldInfo> fields_, staticFields_;
    std::vector<PropertyInfo> properties_, staticProperties_;
    std::vector<MethodInfo> methods_, staticMethods_;
    NameMap<size_t> fieldIndex_, staticFieldIndex_, propertyIndex_, staticPropertyIndex_, methodIndex_,
        staticMethodIndex_;
};

struct EnumConstructor {
    std::string name;
    int argCount = 0;
};

// How a value of an enumeration reads as text: its constructor name alone ("BOTH"), or
// behind the enumeration's own short name ("LumSaveStatus.BOUND").
enum class EnumText : uint8_t { ConstructorName, Qualified };

class EnumInfo {
public:
    EnumInfo(std::string name, std::vector<EnumConstructor> ctors, EnumText text = EnumText::ConstructorName);
    const std::string& name() const noexcept { return name_; }
    // What comes before the constructor name in a value's text form; empty for most.
    const std::string& textPrefix() const noexcept { return textPrefix_; }
    const std::vector<EnumConstructor>& constructors() const noexcept { return ctors_; }
    int indexOf(std::string_view ctor) const;  // -1 when unknown
    // The shared value of an argument-less constructor.
    Dynamic value(int index) const;
    Dynamic create(int index, std::vector<Dynamic> args) const;

private:
    std::string name_;
    std::string textPrefix_;
    std::vector<EnumConstructor> ctors_;
    std::vector<Dynamic> plain_;
};

namespace registry {
void addClass(ClassInfo* c);
void addEnum(std::unique_ptr<EnumInfo> e);
const ClassInfo* resolveClass(std::string_view name);
const EnumInfo* resolveEnum(std::string_view name);
// Registers an enumeration under its dotted name and returns it.
const EnumInfo* defineEnum(std::string name, std::vector<EnumConstructor> ctors,
                           EnumText text = EnumText::ConstructorName);
std::vector<const ClassInfo*> allClasses();
}  // namespace registry

}  // namespace runtime
