#pragma once
#include <cstdio>
#include <string>
#include <type_traits>

#include "engine/core/content/FieldDoc.h"
#include "engine/core/content/FieldTraits.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/object/TypeInfo.h"

namespace eng {

// Marks a reference field as one content must fill: t.Field("Player", &Foo::Player, eng::kRequired).
struct RequiredTag {
    explicit constexpr RequiredTag() = default;
};
inline constexpr RequiredTag kRequired{};

// Declares the designer-set fields and the callable operations of a type, once:
//
//   void PlayerMovement::Describe(eng::TypeBuilder<PlayerMovement>& t) {
//       t.Field("ForwordSpeed", &PlayerMovement::ForwordSpeed)
//        .Field("MoveBehavior", &PlayerMovement::MoveBehavior)
//        .Method("ResetAgain", &PlayerMovement::ResetAgain);
//   }
//
// A reference the component cannot work without is declared with eng::kRequired: the loader
// refuses a file that leaves it empty (naming file, object and field), and the component uses it
// without a null check.
//
// Fields of base classes are declared by calling the base's Describe-style helper with
// the same builder (member pointers of a base work on the derived type).
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename M, typename C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another type");
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const nlohmann::json& j, LoadContext& ctx) {
            FieldTraits<M>::Read(static_cast<T*>(obj)->*member, j, ctx);
        };
        f.copy = [member](const void* src, void* dst, const CloneMap& map) {
            FieldTraits<M>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, map);
        };
        f.kind = &FieldDoc<M>::Kind;
        f.show = [member](const void* obj) { return FieldDoc<M>::Value(static_cast<const T*>(obj)->*member); };
        Replace(std::move(f));
        return *this;
    }

    template <typename M, typename C>
    TypeBuilder& Field(const char* name, M C::*member, RequiredTag) {
        static_assert(std::is_pointer_v<M>, "only a reference (a pointer field) can be required");
        static_assert(std::is_base_of_v<Component, T>, "required references are checked on components");
        Field(name, member);
        FieldInfo* f = FindOwn(name);
        f->required = true;
        f->isEmpty = [member](const void* obj) { return static_cast<const T*>(obj)->*member == nullptr; };
        return *this;
    }

    // A number field with its own range: content outside [lo, hi] is refused.
    template <typename M, typename C>
    requires std::is_arithmetic_v<M> TypeBuilder& Field(const char* name, M C::*member, M lo, M hi) {
        Field(name, member);
        FindOwn(name)->range = eng::NumberText(lo) + " to " + eng::NumberText(hi);
        FindOwn(name)->read = [member, lo, hi](void* obj, const nlohmann::json& j, LoadContext& ctx) {
            M& out = static_cast<T*>(obj)->*member;
            FieldTraits<M>::Read(out, j, ctx);
            if (out < lo || out > hi) ctx.Fail("must be from " + eng::NumberText(lo) + " to " + eng::NumberText(hi));
        };
        return *this;
    }

    template <typename C>
    TypeBuilder& Method(const char* name, void (C::*fn)()) {
        return Add(name, MethodInfo::Arg::None, [fn](void* o, const MethodArg&) { (static_cast<T*>(o)->*fn)(); });
    }
    template <typename C>
    TypeBuilder& Method(const char* name, void (C::*fn)(int)) {
        return Add(name, MethodInfo::Arg::Int,
                   [fn](void* o, const MethodArg& a) { (static_cast<T*>(o)->*fn)(AsInt(a)); });
    }
    template <typename C>
    TypeBuilder& Method(const char* name, void (C::*fn)(float)) {
        return Add(name, MethodInfo::Arg::Float,
                   [fn](void* o, const MethodArg& a) { (static_cast<T*>(o)->*fn)(AsFloat(a)); });
    }
    template <typename C>
    TypeBuilder& Method(const char* name, void (C::*fn)(bool)) {
        return Add(name, MethodInfo::Arg::Bool,
                   [fn](void* o, const MethodArg& a) { (static_cast<T*>(o)->*fn)(AsBool(a)); });
    }
    template <typename C>
    TypeBuilder& Method(const char* name, void (C::*fn)(const std::string&)) {
        return Add(name, MethodInfo::Arg::String,
                   [fn](void* o, const MethodArg& a) { (static_cast<T*>(o)->*fn)(AsString(a)); });
    }

    static int AsInt(const MethodArg& a) {
        if (auto* i = std::get_if<int>(&a)) return *i;
        if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
        if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
        return 0;
    }
    static float AsFloat(const MethodArg& a) {
        if (auto* f = std::get_if<float>(&a)) return *f;
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        return 0.0f;
    }
    static bool AsBool(const MethodArg& a) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        if (auto* i = std::get_if<int>(&a)) return *i != 0;
        return false;
    }
    static std::string AsString(const MethodArg& a) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return {};
    }

private:
    TypeBuilder& Add(const char* name, MethodInfo::Arg arg, std::function<void(void*, const MethodArg&)> call) {
        for (auto& m : info_.methods)
            if (m.name == name && m.arg == arg) {
                m.call = std::move(call);
                return *this;
            }
        info_.methods.push_back(MethodInfo{name, arg, std::move(call)});
        return *this;
    }
    FieldInfo* FindOwn(const char* name) {
        for (auto& e : info_.fields)
            if (e.name == name) return &e;
        return nullptr;
    }
    void Replace(FieldInfo f) {
        for (auto& e : info_.fields)
            if (e.name == f.name) {
                e = std::move(f);
                return;
            }
        info_.fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

// Reads the members of a JSON object into a described object; unknown names are errors.
void ReadDescribedFields(const TypeInfo& info, void* object, const nlohmann::json& j, LoadContext& ctx,
                         std::initializer_list<const char*> reserved);

// Plain records inside fields (rows of designer tables): a struct with
//   static void Describe(eng::TypeBuilder<Row>&);
template <typename R>
const TypeInfo& RecordInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        TypeBuilder<R> b(i);
        R::Describe(b);
        return i;
    }();
    return info;
}

template <typename R>
    struct FieldTraits < R,
    std::enable_if_t < std::is_class_v<R> && !std::is_base_of_v<Component, R> && requires(TypeBuilder<R> & b) {
    R::Describe(b);
} >> {static void Read(R & out, const nlohmann::json& j,
                       LoadContext& ctx){if (!j.is_object()) ctx.Fail("expected an object");
ReadDescribedFields(RecordInfo<R>(), &out, j, ctx, {});
}  // namespace eng
static void Copy(const R& s, R& d, const CloneMap& map) {
    for (const FieldInfo& f : RecordInfo<R>().fields) f.copy(&s, &d, map);
}
}
;

}  // namespace eng
