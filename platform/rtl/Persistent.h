#pragma once
// The root of the class hierarchy: run-time class information and the persistent base whose Assign
// protocol every property group follows. Lives in the runtime library because the string lists and
// streams derive from it; the component model builds on it.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlTypes.h"

class TObject;
class TFiler;

// Run-time class information: one static record per class, linked to its parent's.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  bool InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
};
using TClass = const TClassInfo*;

// Declares the run-time class information of a class derived from Base; put it first in the body.
#define RK4T_CLASS(Name, Base)                                              \
 public:                                                                    \
  static TClass StaticClass() {                                             \
    static const TClassInfo info{#Name, Base::StaticClass()};               \
    return &info;                                                           \
  }                                                                         \
  TClass ClassType() const override { return Name::StaticClass(); }         \
                                                                            \
 private:

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;

  static TClass StaticClass() {
    static const TClassInfo info{"TObject", nullptr};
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
