#pragma once
// One line per published value of the grid's settings objects: the field with its value after
// construction, getter, setter and the declared default. The _EX form names what the setter does
// with Value (store and repaint, notify, ...); texts declare no default and are always written.
#include "platform/classes/TypInfo.h"

// Source as a T when it is one: the settings objects copy only from their own class.
template <class T>
const T* SameClass(const TPersistent* Source) {
  return Source ? dynamic_cast<const T*>(Source) : nullptr;
}

#define RK4T_GRID_VALUE_EX(Type, Name, Initial, ...) \
 public:                                              \
  Type Get##Name() const { return F##Name; }          \
  void Set##Name(Type Value) { __VA_ARGS__; }         \
  RK4T_PROPERTY(Name).Default(Initial);               \
                                                      \
 private:                                             \
  Type F##Name = Initial;

#define RK4T_GRID_VALUE(Type, Name, Initial) RK4T_GRID_VALUE_EX(Type, Name, Initial, F##Name = Value)

#define RK4T_GRID_TEXT(Name, Initial)                          \
 public:                                                        \
  AnsiString Get##Name() const { return F##Name; }              \
  void Set##Name(const AnsiString& Value) { F##Name = Value; }  \
  RK4T_PROPERTY(Name);                                          \
                                                                \
 private:                                                       \
  AnsiString F##Name = Initial;
