#pragma once
// Run-time type information of published properties and the class registry.
//
// A published property X is a getter and a setter plus one line beside them:
//
//   int GetWidth() const;  void SetWidth(int Value);
//   RK4T_PROPERTY(Width).Default(64);
//
// The line registers, in declaration order, the property's name, type, accessors, default and
// stored rule in the class's table; a class inherits its base class's table. Other forms:
//   RK4T_PROPERTY_EX(RowCount, GetRowCountEx, SetRowCountEx).Default(10);   // other accessor names
//   RK4T_PROPERTY(Hint).Stored(&TMyControl::IsHintStored);                  // or .Stored(false)
//   RK4T_EVENT(OnClick);               // a std::function member, bound by method name
//   RK4T_FIELD(Button1);               // a form's member pointer, bound by component name
//   RK4T_HANDLER(Button1Click);        // a form's method that streamed events may name
// Enumerations keep their value names through RK4T_ENUM (or RK4T_ENUM_NAMES for one declared
// elsewhere); sets are Set<E> of such an enumeration.
#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/Variant.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"

RK4T_DECLARE_EXCEPTION(EPropertyError, Exception);
RK4T_DECLARE_EXCEPTION(EPropertyConvertError, Exception);

enum TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};
using TTypeKinds = Set<TTypeKind, 32>;
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// A keyboard shortcut: the virtual key in the low byte plus scShift, scCtrl and scAlt.
enum TShortCut : Word { scNone = 0 };
inline constexpr Word scShift = 0x2000;
inline constexpr Word scCtrl = 0x4000;
inline constexpr Word scAlt = 0x8000;

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  AnsiString Name;
  TOrdType OrdType = otSLong;
  TFloatType FloatType = ftDouble;
  Int64 MinValue = 0;
  Int64 MaxValue = 0;
  std::vector<AnsiString> EnumNames;  // tkEnumeration: the value names, value 0 first
  const TTypeInfo* CompType = nullptr;  // tkSet: the element enumeration
  TClass ClassType = nullptr;           // tkClass
  // Integer types written as identifiers where they have one (TColor).
  bool (*IntToIdent)(Integer, AnsiString&) = nullptr;
  bool (*IdentToInt)(std::string_view, Integer&) = nullptr;
  bool IsDateTime = false;  // tkFloat holding a TDateTime
};
using PTypeInfo = const TTypeInfo*;

class TPersistent;
class TComponent;

struct TPropInfo {
  AnsiString Name;
  PTypeInfo PropType = nullptr;
  TClass Owner = nullptr;  // the class that declared it
  int NameIndex = 0;       // position in the owner class's full list

  bool HasDefault = false;
  Int64 DefaultOrd = 0;
  Extended DefaultFloat = 0;
  AnsiString DefaultStr;
  WideString DefaultWStr;
  bool StoredConst = true;
  std::function<bool(const TObject*)> StoredProc;

  // Accessors by representation; the ones that do not fit the kind are null.
  Int64 (*GetOrd)(const TObject*) = nullptr;
  void (*SetOrd)(TObject*, Int64) = nullptr;
  Extended (*GetFloat)(const TObject*) = nullptr;
  void (*SetFloat)(TObject*, Extended) = nullptr;
  AnsiString (*GetStr)(const TObject*) = nullptr;
  void (*SetStr)(TObject*, const AnsiString&) = nullptr;
  WideString (*GetWStr)(const TObject*) = nullptr;
  void (*SetWStr)(TObject*, const WideString&) = nullptr;
  TObject* (*GetObj)(const TObject*) = nullptr;
  void (*SetObj)(TObject*, TObject*) = nullptr;
  // Events: the std::function member, the name of the handler it is bound to, clearing it.
  void* (*EventSlot)(TObject*) = nullptr;
  AnsiString (*EventName)(const TObject*) = nullptr;
  bool (*EventAssigned)(const TObject*) = nullptr;
  void (*EventClear)(TObject*) = nullptr;

  bool CanRead() const { return GetOrd || GetFloat || GetStr || GetWStr || GetObj || EventSlot; }
  bool CanWrite() const { return SetOrd || SetFloat || SetStr || SetWStr || SetObj || EventSlot; }
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<PPropInfo>;

// A handler of a root class that a streamed event may name.
struct THandlerInfo {
  AnsiString Name;
  PTypeInfo Signature = nullptr;  // the type info of std::function<signature>
  void (*Bind)(TObject* Root, void* Slot, const AnsiString& Name) = nullptr;
};

// A member pointer of a root class that reading binds to the component of the same name.
struct TFieldInfo {
  AnsiString Name;
  TClass (*FieldClass)() = nullptr;
  void (*Set)(TObject* Root, TObject* Value) = nullptr;  // Value may be null
};

// ---- type information of C++ types --------------------------------------------------------------

namespace rk4t {
PTypeInfo MakeEnumInfo(const char* typeName, const char* names);
PTypeInfo OrdInfo(const char* name, TTypeKind kind, TOrdType ot, Int64 minValue, Int64 maxValue);
PTypeInfo FloatInfo(const char* name, TFloatType ft);
PTypeInfo StringInfo(TTypeKind kind);
PTypeInfo ClassInfoOf(TClass (*cls)());
PTypeInfo SetInfoOf(PTypeInfo (*comp)());
PTypeInfo MethodInfo();
}  // namespace rk4t

PTypeInfo rk4t_type_info(bool*);
PTypeInfo rk4t_type_info(char*);
PTypeInfo rk4t_type_info(char16_t*);
PTypeInfo rk4t_type_info(signed char*);
PTypeInfo rk4t_type_info(unsigned char*);
PTypeInfo rk4t_type_info(short*);
PTypeInfo rk4t_type_info(unsigned short*);
PTypeInfo rk4t_type_info(int*);
PTypeInfo rk4t_type_info(unsigned int*);
PTypeInfo rk4t_type_info(long*);
PTypeInfo rk4t_type_info(long long*);
PTypeInfo rk4t_type_info(float*);
PTypeInfo rk4t_type_info(double*);
PTypeInfo rk4t_type_info(long double*);
PTypeInfo rk4t_type_info(AnsiString*);
PTypeInfo rk4t_type_info(WideString*);
PTypeInfo rk4t_type_info(TColor*);
PTypeInfo rk4t_type_info(TShortCut*);
// TDateTime is a double; a property of that type says so with .Type(TypeInfoDateTime()).
PTypeInfo TypeInfoDateTime();

template <class T>
  requires std::is_base_of_v<TObject, T>
PTypeInfo rk4t_type_info(T**) {
  static const PTypeInfo info = rk4t::ClassInfoOf(&T::StaticClass);
  return info;
}

template <class E, std::size_t N>
PTypeInfo rk4t_type_info(Set<E, N>*) {
  static const PTypeInfo info = rk4t::SetInfoOf([]() -> PTypeInfo { return rk4t_type_info(static_cast<E*>(nullptr)); });
  return info;
}

template <class Sig>
PTypeInfo rk4t_type_info(std::function<Sig>*) {
  static const PTypeInfo info = rk4t::MethodInfo();  // one record per signature
  return info;
}

template <class T>
PTypeInfo TypeInfo() {
  return rk4t_type_info(static_cast<std::remove_cvref_t<T>*>(nullptr));
}

// Declares an enumeration whose value names are kept: RK4T_ENUM(TAlignment, taLeftJustify, ...).
#define RK4T_ENUM(Type, ...)   \
  enum Type { __VA_ARGS__ };   \
  RK4T_ENUM_NAMES(Type, __VA_ARGS__)
// The value names of an enumeration declared elsewhere, in value order from 0.
#define RK4T_ENUM_NAMES(Type, ...)                                             \
  inline PTypeInfo rk4t_type_info(Type*) {                                     \
    static const PTypeInfo info = ::rk4t::MakeEnumInfo(#Type, #__VA_ARGS__);   \
    return info;                                                               \
  }

// An event handler bound by name keeps the name beside the call, so that writing finds it again.
template <class Sig>
struct TNamedMethod;
template <class R, class... A>
struct TNamedMethod<R(A...)> {
  AnsiString Name;
  std::function<R(A...)> Call;
  R operator()(A... args) const { return Call(std::forward<A>(args)...); }
};

// ---- registration -------------------------------------------------------------------------------

namespace rk4t {

TPropInfo* AddProp(TClass cls, PTypeInfo type, const char* name, int line);
void AddHandler(TClass cls, THandlerInfo info);
void AddField(TClass cls, TFieldInfo info);

template <class T>
constexpr bool IsOrdinal = std::is_integral_v<T> || std::is_enum_v<T>;
template <class T>
struct IsSetType : std::false_type {};
template <class E, std::size_t N>
struct IsSetType<Set<E, N>> : std::true_type {};

template <class T>
Int64 ToOrd(const T& v) {
  if constexpr (IsSetType<T>::value)
    return static_cast<Int64>(v.ToBits());
  else
    return static_cast<Int64>(v);
}
template <class T>
T FromOrd(Int64 v) {
  if constexpr (IsSetType<T>::value)
    return T::FromBits(static_cast<unsigned long long>(v));
  else if constexpr (std::is_same_v<T, bool>)
    return v != 0;
  else
    return static_cast<T>(v);
}

template <class G>
struct GetterTraits;
template <class R, class B>
struct GetterTraits<R (B::*)() const> {
  using Value = std::remove_cvref_t<R>;
};
template <class R, class B>
struct GetterTraits<R (B::*)()> {
  using Value = std::remove_cvref_t<R>;
};

template <class C, auto G>
decltype(auto) CallGet(const TObject* o) {
  return (const_cast<C*>(static_cast<const C*>(o))->*G)();
}
template <class C, auto S, class V>
void CallSet(TObject* o, V&& v) {
  (static_cast<C*>(o)->*S)(std::forward<V>(v));
}

// Fluent options of a property line; applied once, while the program starts.
class PropBuilder {
 public:
  explicit PropBuilder(TPropInfo* p) : p_(p) {}
  template <class V>
  const PropBuilder& Default(const V& v) const {
    p_->HasDefault = true;
    if constexpr (std::is_floating_point_v<V>) {
      p_->DefaultFloat = v;
      p_->DefaultOrd = static_cast<Int64>(v);
    } else if constexpr (IsOrdinal<V> || IsSetType<V>::value) {
      p_->DefaultOrd = ToOrd(v);
      p_->DefaultFloat = static_cast<Extended>(p_->DefaultOrd);
    } else if constexpr (std::is_convertible_v<V, std::u16string_view>) {
      p_->DefaultWStr = WideString(std::u16string_view(v));
    } else {
      p_->DefaultStr = AnsiString(std::string_view(v));
    }
    return *this;
  }
  // Always written, whatever the value.
  const PropBuilder& NoDefault() const {
    p_->HasDefault = false;
    return *this;
  }
  const PropBuilder& Stored(bool stored) const {
    p_->StoredConst = stored;
    return *this;
  }
  template <class B>
  const PropBuilder& Stored(bool (B::*method)() const) const {
    p_->StoredProc = [method](const TObject* o) { return (dynamic_cast<const B*>(o)->*method)(); };
    return *this;
  }
  const PropBuilder& Type(PTypeInfo type) const {
    p_->PropType = type;
    return *this;
  }
  TPropInfo* Info() const { return p_; }

 private:
  TPropInfo* p_;
};

template <class C, auto G, auto S>
PropBuilder Publish(const char* name, int line) {
  using T = typename GetterTraits<decltype(G)>::Value;
  TPropInfo* p = AddProp(C::StaticClass(), TypeInfo<T>(), name, line);
  constexpr bool hasSetter = !std::is_same_v<decltype(S), std::nullptr_t>;
  if constexpr (IsOrdinal<T> || IsSetType<T>::value) {
    p->GetOrd = [](const TObject* o) -> Int64 { return ToOrd<T>(CallGet<C, G>(o)); };
    if constexpr (hasSetter) p->SetOrd = [](TObject* o, Int64 v) { CallSet<C, S>(o, FromOrd<T>(v)); };
  } else if constexpr (std::is_floating_point_v<T>) {
    p->GetFloat = [](const TObject* o) -> Extended { return CallGet<C, G>(o); };
    if constexpr (hasSetter) p->SetFloat = [](TObject* o, Extended v) { CallSet<C, S>(o, static_cast<T>(v)); };
  } else if constexpr (std::is_same_v<T, AnsiString>) {
    p->GetStr = [](const TObject* o) -> AnsiString { return CallGet<C, G>(o); };
    if constexpr (hasSetter) p->SetStr = [](TObject* o, const AnsiString& v) { CallSet<C, S>(o, v); };
  } else if constexpr (std::is_same_v<T, WideString>) {
    p->GetWStr = [](const TObject* o) -> WideString { return CallGet<C, G>(o); };
    if constexpr (hasSetter) p->SetWStr = [](TObject* o, const WideString& v) { CallSet<C, S>(o, v); };
  } else if constexpr (std::is_pointer_v<T>) {
    using Obj = std::remove_pointer_t<T>;
    p->GetObj = [](const TObject* o) -> TObject* { return CallGet<C, G>(o); };
    if constexpr (hasSetter)
      p->SetObj = [](TObject* o, TObject* v) {
        Obj* typed = v ? dynamic_cast<Obj*>(v) : nullptr;
        if (v && !typed) throw EPropertyConvertError("Invalid property value");
        CallSet<C, S>(o, typed);
      };
  } else {
    static_assert(IsOrdinal<T>, "unsupported published property type");
  }
  return PropBuilder(p);
}

template <class M>
struct MemberTraits;
template <class F, class B>
struct MemberTraits<F B::*> {
  using Type = F;
};

template <class R, class... A>
AnsiString NameOf(const std::function<R(A...)>& f) {
  if (const auto* named = f.template target<TNamedMethod<R(A...)>>()) return named->Name;
  return AnsiString();
}

template <class C, auto M>
PropBuilder PublishEvent(const char* name, int line) {
  using Fn = typename MemberTraits<decltype(M)>::Type;
  TPropInfo* p = AddProp(C::StaticClass(), TypeInfo<Fn>(), name, line);
  p->EventSlot = [](TObject* o) -> void* { return &(static_cast<C*>(o)->*M); };
  p->EventName = [](const TObject* o) -> AnsiString { return NameOf(static_cast<const C*>(o)->*M); };
  p->EventAssigned = [](const TObject* o) -> bool { return static_cast<bool>(static_cast<const C*>(o)->*M); };
  p->EventClear = [](TObject* o) { static_cast<C*>(o)->*M = nullptr; };
  return PropBuilder(p);
}

template <class M>
struct MethodTraits;
template <class R, class B, class... A>
struct MethodTraits<R (B::*)(A...)> {
  using Sig = R(A...);
};

template <class C, auto M, class R, class... A>
void BindHandler(TObject* root, void* slot, const AnsiString& name, R (*)(A...)) {
  C* r = static_cast<C*>(root);
  *static_cast<std::function<R(A...)>*>(slot) =
      TNamedMethod<R(A...)>{name, [r](A... args) -> R { return (r->*M)(std::forward<A>(args)...); }};
}

template <class C, auto M>
bool PublishHandler(const char* name) {
  using Sig = typename MethodTraits<decltype(M)>::Sig;
  THandlerInfo h;
  h.Name = name;
  h.Signature = TypeInfo<std::function<Sig>>();
  h.Bind = [](TObject* root, void* slot, const AnsiString& n) {
    BindHandler<C, M>(root, slot, n, static_cast<Sig*>(nullptr));
  };
  AddHandler(C::StaticClass(), std::move(h));
  return true;
}

template <class C, auto F>
bool PublishField(const char* name) {
  using Ptr = typename MemberTraits<decltype(F)>::Type;
  using T = std::remove_pointer_t<Ptr>;
  TFieldInfo f;
  f.Name = name;
  f.FieldClass = []() -> TClass { return T::StaticClass(); };
  f.Set = [](TObject* root, TObject* value) { static_cast<C*>(root)->*F = value ? dynamic_cast<T*>(value) : nullptr; };
  AddField(C::StaticClass(), std::move(f));
  return true;
}

}  // namespace rk4t

// Each line declares a numbered publishing step (see RK4T_CLASS) and a variable template whose
// initializer registers the property, with the line number as its place in the class's list. The
// options after the macro (.Default(...), .Stored(...)) continue that initializer.
#define RK4T_PUBLISH_STEP(Kind, Name, K)                                              \
  template <class S = rk4t_self>                                                      \
  static void rk4t_publish(::rk4t::Index<K - rk4t_counter0>) { (void)&rk4t_##Kind##_##Name<S>; }
#define RK4T_PROPERTY(Name) \
  RK4T_PROPERTY_EX(Name, Get##Name, Set##Name)
#define RK4T_PROPERTY_EX(Name, Getter, Setter)                                   \
  RK4T_PUBLISH_STEP(prop, Name, __COUNTER__)                                      \
  template <class S = rk4t_self>                                                  \
  static inline const ::rk4t::PropBuilder rk4t_prop_##Name =                      \
      ::rk4t::Publish<S, &S::Getter, &S::Setter>(#Name, __LINE__)
// A published property without a setter (read-only: listed, never streamed).
#define RK4T_PROPERTY_READONLY(Name, Getter)                                      \
  RK4T_PUBLISH_STEP(prop, Name, __COUNTER__)                                      \
  template <class S = rk4t_self>                                                  \
  static inline const ::rk4t::PropBuilder rk4t_prop_##Name =                      \
      ::rk4t::Publish<S, &S::Getter, nullptr>(#Name, __LINE__)
#define RK4T_EVENT(Name)                                                          \
  RK4T_PUBLISH_STEP(prop, Name, __COUNTER__)                                      \
  template <class S = rk4t_self>                                                  \
  static inline const ::rk4t::PropBuilder rk4t_prop_##Name =                      \
      ::rk4t::PublishEvent<S, &S::Name>(#Name, __LINE__)
#define RK4T_HANDLER(Name)                                                        \
  RK4T_PUBLISH_STEP(handler, Name, __COUNTER__)                                   \
  template <class S = rk4t_self>                                                  \
  static inline const bool rk4t_handler_##Name = ::rk4t::PublishHandler<S, &S::Name>(#Name)
#define RK4T_FIELD(Name)                                                          \
  RK4T_PUBLISH_STEP(field, Name, __COUNTER__)                                     \
  template <class S = rk4t_self>                                                  \
  static inline const bool rk4t_field_##Name = ::rk4t::PublishField<S, &S::Name>(#Name)

// ---- run-time access ----------------------------------------------------------------------------

// Every published property of the class, base class first, in declaration order; a property that a
// class declares again keeps its place and takes the new declaration.
const TPropList& GetPropList(TClass cls);
TPropList GetPropList(const TObject* instance, TTypeKinds kinds = TTypeKinds());
// Names are compared without regard to case; null when there is no such property.
PPropInfo GetPropInfo(TClass cls, std::string_view name);
PPropInfo GetPropInfo(const TObject* instance, std::string_view name);
bool IsPublishedProp(TClass cls, std::string_view name);
bool IsPublishedProp(const TObject* instance, std::string_view name);
TTypeKind PropType(const TObject* instance, std::string_view name);
bool PropIsType(const TObject* instance, std::string_view name, TTypeKind kind);
// The stored rule: Stored(false), a stored method, or true.
bool IsStoredProp(const TObject* instance, PPropInfo prop);
// True when the value equals the declared default (strings: empty; floats: 0 unless declared).
bool IsDefaultPropValue(const TObject* instance, PPropInfo prop);

// The accessors raise EPropertyError "Property %s does not exist" for an unknown name and
// EPropertyConvertError "Invalid property type: %s" for a property of another kind.
Int64 GetOrdProp(const TObject* instance, PPropInfo prop);
Int64 GetOrdProp(const TObject* instance, std::string_view name);
void SetOrdProp(TObject* instance, PPropInfo prop, Int64 value);
void SetOrdProp(TObject* instance, std::string_view name, Int64 value);
AnsiString GetStrProp(const TObject* instance, PPropInfo prop);
AnsiString GetStrProp(const TObject* instance, std::string_view name);
void SetStrProp(TObject* instance, PPropInfo prop, const AnsiString& value);
void SetStrProp(TObject* instance, std::string_view name, const AnsiString& value);
WideString GetWideStrProp(const TObject* instance, std::string_view name);
void SetWideStrProp(TObject* instance, std::string_view name, const WideString& value);
Extended GetFloatProp(const TObject* instance, std::string_view name);
void SetFloatProp(TObject* instance, std::string_view name, Extended value);
Int64 GetInt64Prop(const TObject* instance, std::string_view name);
void SetInt64Prop(TObject* instance, std::string_view name, Int64 value);
// minClass: null unless the object inherits from it.
TObject* GetObjectProp(const TObject* instance, std::string_view name, TClass minClass = nullptr);
void SetObjectProp(TObject* instance, std::string_view name, TObject* value);
AnsiString GetEnumProp(const TObject* instance, std::string_view name);
void SetEnumProp(TObject* instance, std::string_view name, std::string_view value);
AnsiString GetSetProp(const TObject* instance, std::string_view name, bool brackets = false);
void SetSetProp(TObject* instance, std::string_view name, std::string_view value);
// The name of the handler an event is bound to (empty when unbound or set in code).
AnsiString GetEventName(const TObject* instance, std::string_view name);

// The value as a variant: enumerations and sets by name when preferStrings, Booleans as Boolean,
// TDateTime as a date. Class and event properties raise EPropertyConvertError.
Variant GetPropValue(const TObject* instance, std::string_view name, bool preferStrings = true);
// Converts the variant to the property's kind: names for enumerations and sets (an unknown name
// raises EPropertyConvertError), colour identifiers for TColor, numbers from text.
void SetPropValue(TObject* instance, std::string_view name, const Variant& value);
// A property reached through owned objects, "Font.Color" or "Balloon.TextColor": the last object on
// the path in target; null when a step does not exist or is not an object.
PPropInfo FindPropPath(TObject* instance, std::string_view path, TObject*& target);

// Enumeration names: GetEnumName of an out-of-range value is empty; GetEnumValue compares without
// regard to case and gives -1 for an unknown name.
AnsiString GetEnumName(PTypeInfo type, int value);
int GetEnumValue(PTypeInfo type, std::string_view name);
// "a,b" (with brackets "[a,b]"); StringToSet accepts both, blanks allowed, and raises
// EPropertyConvertError "Invalid property element: %s" for an unknown name.
AnsiString SetToString(PTypeInfo setType, Int64 value, bool brackets = false);
Int64 StringToSet(PTypeInfo setType, std::string_view value);

// ---- class registry -----------------------------------------------------------------------------

// RegisterClass of another class under a registered name raises EFilerError
// "A class named %s already exists"; registering the same class again is harmless.
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
template <class... T>
void RegisterClasses() {
  (RegisterClass(T::StaticClass()), ...);
}
// GetClass: null when unknown; FindClass raises EClassNotFound "Class %s not found".
TClass GetClass(std::string_view name);
TClass FindClass(std::string_view name);

// Handlers and fields of a root class, its base classes' included.
const THandlerInfo* FindHandler(TClass cls, std::string_view name);
const TFieldInfo* FindField(TClass cls, std::string_view name);
// A class named by a field of the root class (the classes a form may create without registering).
TClass FindFieldClass(TClass cls, std::string_view className);
// Binds the event property of instance to the handler of root named handlerName. An unknown handler
// or one of another signature raises EPropertyConvertError "Invalid property value".
void BindEvent(TObject* instance, PPropInfo prop, TObject* root, std::string_view handlerName);
