#pragma once
// The root of the class hierarchy: run-time class information and the persistent base whose Assign
// protocol every property group follows. Lives in the runtime library because the string lists and
// streams derive from it; the component model builds on it.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlTypes.h"

#include <new>
#include <type_traits>

class TObject;
class TFiler;
class TComponent;
class TCollection;
class TCollectionItem;

// Run-time class information: one static record per class, linked to its parent's. The factories
// are filled in for the constructors a class has (owner component, owning collection, none), so a
// class found by name can be instantiated.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  TComponent* (*NewComponent)(TComponent* AOwner) = nullptr;
  TCollectionItem* (*NewItem)(TCollection* ACollection) = nullptr;
  TObject* (*NewObject)() = nullptr;
  bool InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
};
using TClass = const TClassInfo*;

namespace rk4t {
template <class T>
TComponent* NewComponentOf(TComponent* AOwner) { return new T(AOwner); }
template <class T>
TCollectionItem* NewItemOf(TCollection* ACollection) { return new T(ACollection); }
template <class T>
TObject* NewObjectOf() { return new T(); }

// The class record of T, built inside T's own StaticClass where T is complete.
template <class T>
TClassInfo MakeClassInfo(const char* name, const TClassInfo* parent) {
  TClassInfo info{name, parent};
  if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
    info.NewComponent = &NewComponentOf<T>;
  if constexpr (std::is_base_of_v<TCollectionItem, T> && std::is_constructible_v<T, TCollection*>)
    info.NewItem = &NewItemOf<T>;
  if constexpr (std::is_default_constructible_v<T>) info.NewObject = &NewObjectOf<T>;
  return info;
}
}  // namespace rk4t

// The published-property lines of a class (RK4T_PROPERTY and its kin in platform/classes) are
// numbered in the order they stand in the class body; each is a template that is instantiated, and
// so compiled, in one translation unit only: the one holding the class's RK4T_PUBLISHED line. A class
// header included everywhere then costs its includers no code for its properties.
namespace rk4t {
template <int K>
struct Index {};

// Instantiates the published lines 1, 2, ... of C, which register themselves while the program starts.
template <class C, int K = 1>
void PublishLines() {
  if constexpr (requires { C::template rk4t_publish<C>(Index<K>{}); }) {
    C::template rk4t_publish<C>(Index<K>{});
    PublishLines<C, K + 1>();
  }
}
}  // namespace rk4t

// Declares the run-time class information of a class derived from Base; put it first in the body.
// rk4t_self names the class for the published-property macros of platform/classes. Every class so
// declared needs RK4T_PUBLISHED(Name) in one source file (its own .cpp): the linker asks for
// Name::rk4t_published() until it has one.
#define RK4T_CLASS(Name, Base)                                                        \
 public:                                                                              \
  static TClass StaticClass() {                                                       \
    static const TClassInfo info = ::rk4t::MakeClassInfo<Name>(#Name, Base::StaticClass()); \
    (void)&Name::rk4t_published;                                                      \
    return &info;                                                                     \
  }                                                                                   \
  TClass ClassType() const override { return Name::StaticClass(); }                   \
  using rk4t_self = Name;                                                             \
  static void rk4t_published();                                                       \
  enum : int { rk4t_counter0 = __COUNTER__ };                                         \
  template <class, int K>                                                             \
  static void rk4t_publish(::rk4t::Index<K>) = delete;                                \
                                                                                      \
 private:

// The one source file of a class (at namespace scope, the name qualified) compiles its published lines.
#define RK4T_PUBLISHED(Name) \
  void Name::rk4t_published() { ::rk4t::PublishLines<Name>(); }

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;

  static TClass StaticClass() {
    static const TClassInfo info = rk4t::MakeClassInfo<TObject>("TObject", nullptr);
    return &info;
  }
  virtual TClass ClassType() const { return StaticClass(); }
  AnsiString ClassName() const { return ClassType()->Name; }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
  template <class T>
  bool Is() const { return InheritsFrom(T::StaticClass()); }
};

class TPersistent : public TObject {
  RK4T_CLASS(TPersistent, TObject)
 public:
  // Copies Source into this object. The default asks the source's AssignTo; a pair of classes that
  // know nothing of each other raises EConvertError "Cannot assign a <source> to a <dest>".
  virtual void Assign(const TPersistent* Source) {
    if (Source) {
      Source->AssignTo(this);
    } else {
      AssignError(nullptr);
    }
  }
  virtual AnsiString GetNamePath() const { return ClassName(); }
  // Streams properties that the published-property registry cannot describe (binary data etc.).
  virtual void DefineProperties(TFiler*) {}
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  virtual void AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }
  [[noreturn]] void AssignError(const TPersistent* Source) const {
    AnsiString sourceName = Source ? Source->ClassName() : AnsiString("nil");
    throw EConvertError("Cannot assign a %s to a %s", {sourceName, ClassName()});
  }
};
