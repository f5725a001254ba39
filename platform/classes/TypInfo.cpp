/*
 * Keeps the run-time tables of published properties, event handlers, fields and class names, and
 * reads and writes properties by name through them. Registration calls fill one shared registry;
 * the first look-up on a class merges its properties with the inherited ones and caches the list
 * until another property is added. Access by name finds the property record in that list and goes
 * through the record's getter and setter pointers, with a type descriptor steering conversions and
 * range checks. Descriptors and records are handed out as plain pointers into the registry, and
 * event types are compared by address.
 */
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace {

// What was registered for one class. Own and OwnLines run in parallel, sorted by line, so a change
// to one has to be made to the other.
struct ClassTables {
  std::vector<TPropInfo*> Own;  // in declaration order
  std::vector<int> OwnLines;    // the line each entry of Own holds its place by
  std::vector<THandlerInfo> Handlers;
  std::vector<TFieldInfo> Fields;
  TPropList All;       // cached: inherited + own
  bool AllValid = false;
};

// TypeStore relies on the deque as PropStore does: adding at the end leaves existing elements
// where they are, so PTypeInfo pointers stay good.
struct Registry {
  std::unordered_map<TClass, ClassTables> Classes;
  std::deque<TPropInfo> PropStore;  // stable addresses
  std::deque<TTypeInfo> TypeStore;
  std::map<AnsiString, TClass> Registered;  // by upper-cased name
};

// A local static is built on first use, so registrations made during static initialisation find a
// ready registry whatever the order of the units.
Registry& Reg() {
  static Registry r;
  return r;
}

// A cached list includes the ancestors' entries, so a property added to one class outdates the
// lists of its descendants too. Clearing every flag spares a search for them, and BuildList
// refills the lists on demand.
void InvalidateLists() {
  for (auto& [cls, t] : Reg().Classes) t.AllValid = false;
}

PTypeInfo NewType(TTypeInfo t) {
  Reg().TypeStore.push_back(std::move(t));
  return &Reg().TypeStore.back();
}

// Starts from a copy of the parent's list and lays the class's own properties over it. A
// redeclared name takes the inherited one's place and new names go to the end: parent A, B, C with
// own B, D gives A, B, C, D, where B is the class's own. The recursion ends at a null class.
const TPropList& BuildList(TClass cls) {
  static const TPropList empty;
  if (!cls) return empty;
  auto& tables = Reg().Classes[cls];
  if (tables.AllValid) return tables.All;
  TPropList all = BuildList(cls->Parent);
  for (TPropInfo* p : tables.Own) {
    bool replaced = false;
    for (auto& q : all)
      if (SameText(q->Name, p->Name)) {
        q = p;
        replaced = true;
        break;
      }
    if (!replaced) all.push_back(p);
  }
  auto& t = Reg().Classes[cls];  // the recursion may have rehashed the map
  t.All = std::move(all);
  // Only records owned by this class get their index here. It holds in descendants as well, since
  // they keep every inherited position.
  for (std::size_t i = 0; i < t.All.size(); ++i)
    if (t.All[i]->Owner == cls) const_cast<TPropInfo*>(t.All[i])->NameIndex = static_cast<int>(i);
  t.AllValid = true;
  return t.All;
}

[[noreturn]] void UnknownProperty(std::string_view name) {
  throw EPropertyError("Property %s does not exist", {AnsiString(name)});
}
[[noreturn]] void WrongType(PPropInfo p) {
  throw EPropertyConvertError("Invalid property type: %s", {p->PropType ? p->PropType->Name : AnsiString("?")});
}

// Look-up for the accessors by name. A null instance counts as an unknown property, so callers get
// an exception and never a null record.
PPropInfo Need(const TObject* instance, std::string_view name) {
  PPropInfo p = instance ? GetPropInfo(instance, name) : nullptr;
  if (!p) UnknownProperty(name);
  return p;
}

}  // namespace

namespace rk4t {

// Builds an enumeration from the comma-separated list of its names. Ordinals follow from position
// alone: 'a, b, c' gives 0, 1, 2 and MaxValue 2. Empty items, as after a trailing comma, take no
// ordinal.
PTypeInfo MakeEnumInfo(const char* typeName, const char* names) {
  TTypeInfo t;
  t.Kind = tkEnumeration;
  t.Name = typeName;
  std::string_view all(names);
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t comma = all.find(',', i);
    if (comma == std::string_view::npos) comma = all.size();
    AnsiString item = Trim(all.substr(i, comma - i));
    // "name = value" is not a streamable enumeration; keep the name only.
    auto eq = item.find('=');
    if (eq != AnsiString::npos) item = Trim(std::string_view(item).substr(0, eq));
    if (!item.empty()) t.EnumNames.push_back(item);
    i = comma + 1;
  }
  t.OrdType = t.EnumNames.size() <= 256 ? otUByte : otUWord;
  t.MinValue = 0;
  t.MaxValue = static_cast<Int64>(t.EnumNames.size()) - 1;
  return NewType(std::move(t));
}

PTypeInfo OrdInfo(const char* name, TTypeKind kind, TOrdType ot, Int64 minValue, Int64 maxValue) {
  TTypeInfo t;
  t.Kind = kind;
  t.Name = name;
  t.OrdType = ot;
  t.MinValue = minValue;
  t.MaxValue = maxValue;
  return NewType(std::move(t));
}

PTypeInfo FloatInfo(const char* name, TFloatType ft) {
  TTypeInfo t;
  t.Kind = tkFloat;
  t.Name = name;
  t.FloatType = ft;
  return NewType(std::move(t));
}

PTypeInfo StringInfo(TTypeKind kind) {
  TTypeInfo t;
  t.Kind = kind;
  t.Name = kind == tkWString ? "WideString" : "AnsiString";
  return NewType(std::move(t));
}

PTypeInfo ClassInfoOf(TClass (*cls)()) {
  TTypeInfo t;
  t.Kind = tkClass;
  t.ClassType = cls();
  t.Name = t.ClassType->Name;
  return NewType(std::move(t));
}

PTypeInfo SetInfoOf(PTypeInfo (*comp)()) {
  TTypeInfo t;
  t.Kind = tkSet;
  t.CompType = comp();
  t.Name = "set of " + (t.CompType ? t.CompType->Name : AnsiString("?"));
  return NewType(std::move(t));
}

// Makes a new descriptor at each call, all with the same name. BindEvent compares descriptors by
// address, so a handler fits an event only when both refer to the result of the same call.
PTypeInfo MethodInfo() {
  TTypeInfo t;
  t.Kind = tkMethod;
  t.Name = "TMethod";
  return NewType(std::move(t));
}

// The lines of a class register in no fixed order, so each keeps its place by its line number.
TPropInfo* AddProp(TClass cls, PTypeInfo type, const char* name, int line) {
  auto& r = Reg();
  r.PropStore.emplace_back();
  TPropInfo* p = &r.PropStore.back();
  p->Name = name;
  p->PropType = type;
  p->Owner = cls;
  // The caller gets the record made by this call, even when an earlier entry keeps the place in
  // the list.
  TPropInfo* const made = p;
  auto& t = r.Classes[cls];
  for (size_t i = 0; i < t.Own.size(); ++i)
    if (SameText(t.Own[i]->Name, name)) {  // declared twice in one class: the later line wins, in the earlier's place
      TPropInfo* later = line > t.OwnLines[i] ? p : t.Own[i];
      line = std::min(line, t.OwnLines[i]);
      t.Own.erase(t.Own.begin() + long(i));
      t.OwnLines.erase(t.OwnLines.begin() + long(i));
      p = later;
      break;
    }
  size_t at = size_t(std::upper_bound(t.OwnLines.begin(), t.OwnLines.end(), line) - t.OwnLines.begin());
  t.Own.insert(t.Own.begin() + long(at), p);
  t.OwnLines.insert(t.OwnLines.begin() + long(at), line);
  InvalidateLists();
  return made;
}

void AddHandler(TClass cls, THandlerInfo info) { Reg().Classes[cls].Handlers.push_back(std::move(info)); }
void AddField(TClass cls, TFieldInfo info) { Reg().Classes[cls].Fields.push_back(std::move(info)); }

}  // namespace rk4t

// The overload is chosen by the pointer's type and the argument is not read, so a null pointer
// will do. The local static builds the descriptor on the first call and gives the same address
// from then on.
#define RK4T_ORD_INFO(T, NAME, KIND, OT, MIN, MAX)                        \
  PTypeInfo rk4t_type_info(T*) {                                         \
    static const PTypeInfo info = rk4t::OrdInfo(NAME, KIND, OT, MIN, MAX); \
    return info;                                                         \
  }
RK4T_ORD_INFO(char, "Char", tkChar, otUByte, 0, 255)
RK4T_ORD_INFO(char16_t, "WideChar", tkWChar, otUWord, 0, 65535)
RK4T_ORD_INFO(signed char, "ShortInt", tkInteger, otSByte, -128, 127)
RK4T_ORD_INFO(unsigned char, "Byte", tkInteger, otUByte, 0, 255)
RK4T_ORD_INFO(short, "SmallInt", tkInteger, otSWord, -32768, 32767)
RK4T_ORD_INFO(unsigned short, "Word", tkInteger, otUWord, 0, 65535)
RK4T_ORD_INFO(int, "Integer", tkInteger, otSLong, INT32_MIN, INT32_MAX)
RK4T_ORD_INFO(unsigned int, "Cardinal", tkInteger, otULong, 0, UINT32_MAX)
RK4T_ORD_INFO(long, "Int64", tkInt64, otSLong, INT64_MIN, INT64_MAX)
RK4T_ORD_INFO(long long, "Int64", tkInt64, otSLong, INT64_MIN, INT64_MAX)
RK4T_ORD_INFO(TShortCut, "TShortCut", tkInteger, otUWord, 0, 65535)

PTypeInfo rk4t_type_info(bool*) {
  // GetPropValue recognises this type by the name Boolean and returns a Boolean variant for it, so
  // the two places have to agree on the spelling.
  static const PTypeInfo info = [] {
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = "Boolean";
    t.OrdType = otUByte;
    t.MaxValue = 1;
    t.EnumNames = {"False", "True"};
    return NewType(std::move(t));
  }();
  return info;
}

PTypeInfo rk4t_type_info(TColor*) {
  static const PTypeInfo info = [] {
    TTypeInfo t;
    t.Kind = tkInteger;
    t.Name = "TColor";
    t.OrdType = otSLong;
    t.MinValue = INT32_MIN;
    t.MaxValue = INT32_MAX;
    // With these the property also takes colour names: SetPropValue tries IdentToInt on a string
    // before it reads it as a number.
    t.IntToIdent = &ColorToIdent;
    t.IdentToInt = &IdentToColor;
    return NewType(std::move(t));
  }();
  return info;
}

PTypeInfo rk4t_type_info(float*) {
  static const PTypeInfo info = rk4t::FloatInfo("Single", ftSingle);
  return info;
}
PTypeInfo rk4t_type_info(double*) {
  static const PTypeInfo info = rk4t::FloatInfo("Double", ftDouble);
  return info;
}
PTypeInfo rk4t_type_info(long double*) {
  static const PTypeInfo info = rk4t::FloatInfo("Extended", ftExtended);
  return info;
}
PTypeInfo TypeInfoDateTime() {
  static const PTypeInfo info = [] {
    TTypeInfo t;
    t.Kind = tkFloat;
    t.Name = "TDateTime";
    t.FloatType = ftDouble;
    // The float type is that of a Double; this flag is what makes GetPropValue return a date
    // variant instead of a number.
    t.IsDateTime = true;
    return NewType(std::move(t));
  }();
  return info;
}
PTypeInfo rk4t_type_info(AnsiString*) {
  static const PTypeInfo info = rk4t::StringInfo(tkLString);
  return info;
}
PTypeInfo rk4t_type_info(WideString*) {
  static const PTypeInfo info = rk4t::StringInfo(tkWString);
  return info;
}

// ---- lists and look-ups --------------------------------------------------------------------------

const TPropList& GetPropList(TClass cls) { return BuildList(cls); }

TPropList GetPropList(const TObject* instance, TTypeKinds kinds) {
  TPropList out;
  if (!instance) return out;
  for (PPropInfo p : GetPropList(instance->ClassType()))
    if (kinds.Empty() || kinds.Contains(p->PropType->Kind)) out.push_back(p);
  return out;
}

PPropInfo GetPropInfo(TClass cls, std::string_view name) {
  for (PPropInfo p : GetPropList(cls))
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* instance, std::string_view name) {
  return instance ? GetPropInfo(instance->ClassType(), name) : nullptr;
}

bool IsPublishedProp(TClass cls, std::string_view name) { return GetPropInfo(cls, name) != nullptr; }
bool IsPublishedProp(const TObject* instance, std::string_view name) { return GetPropInfo(instance, name) != nullptr; }

TTypeKind PropType(const TObject* instance, std::string_view name) { return Need(instance, name)->PropType->Kind; }
bool PropIsType(const TObject* instance, std::string_view name, TTypeKind kind) {
  return PropType(instance, name) == kind;
}

// A false StoredConst settles the answer before StoredProc is asked.
bool IsStoredProp(const TObject* instance, PPropInfo prop) {
  if (!prop->StoredConst) return false;
  if (prop->StoredProc) return prop->StoredProc(instance);
  return true;
}

// An ordinal or set without a declared default never counts as being at its default, while a float
// without one is compared with 0. Object references are at their default when null, and events
// when unassigned. A missing getter gives false.
bool IsDefaultPropValue(const TObject* instance, PPropInfo p) {
  switch (p->PropType->Kind) {
    case tkInteger: case tkChar: case tkWChar: case tkEnumeration: case tkSet: case tkInt64:
      return p->HasDefault && p->GetOrd && p->GetOrd(instance) == p->DefaultOrd;
    case tkFloat:
      return p->GetFloat && p->GetFloat(instance) == (p->HasDefault ? p->DefaultFloat : 0);
    case tkString: case tkLString:
      return p->GetStr && p->GetStr(instance) == p->DefaultStr;
    case tkWString:
      return p->GetWStr && p->GetWStr(instance) == p->DefaultWStr;
    case tkClass:
      return p->GetObj && p->GetObj(instance) == nullptr;
    case tkMethod:
      return p->EventAssigned && !p->EventAssigned(instance);
    default:
      return false;
  }
}

// ---- accessors -----------------------------------------------------------------------------------

Int64 GetOrdProp(const TObject* instance, PPropInfo p) {
  if (p->GetOrd) return p->GetOrd(instance);
  if (p->GetObj) return static_cast<Int64>(reinterpret_cast<std::intptr_t>(p->GetObj(instance)));
  WrongType(p);
}
Int64 GetOrdProp(const TObject* instance, std::string_view name) { return GetOrdProp(instance, Need(instance, name)); }

void SetOrdProp(TObject* instance, PPropInfo p, Int64 value) {
  if (!p->SetOrd) WrongType(p);
  const TTypeInfo* t = p->PropType;
  // Sets and Int64 stay out of the check: SetInfoOf records no bounds, and an Int64 cannot exceed
  // its own. Of the remaining kinds only an enumeration is refused; other values reach the setter
  // unchanged.
  if (t->Kind != tkInt64 && t->Kind != tkSet && (value < t->MinValue || value > t->MaxValue)) {
    // Integer properties of the class library wrap to their size; an enumeration outside its
    // names would be a corrupt value, so it is refused.
    if (t->Kind == tkEnumeration) throw EPropertyConvertError("Invalid property value");
  }
  p->SetOrd(instance, value);
}
void SetOrdProp(TObject* instance, std::string_view name, Int64 value) { SetOrdProp(instance, Need(instance, name), value); }

AnsiString GetStrProp(const TObject* instance, PPropInfo p) {
  if (p->GetStr) return p->GetStr(instance);
  if (p->GetWStr) return WideToAnsi(p->GetWStr(instance));
  WrongType(p);
}
AnsiString GetStrProp(const TObject* instance, std::string_view name) { return GetStrProp(instance, Need(instance, name)); }

void SetStrProp(TObject* instance, PPropInfo p, const AnsiString& value) {
  if (p->SetStr) return p->SetStr(instance, value);
  if (p->SetWStr) return p->SetWStr(instance, AnsiToWide(value));
  WrongType(p);
}
void SetStrProp(TObject* instance, std::string_view name, const AnsiString& value) {
  SetStrProp(instance, Need(instance, name), value);
}

// The wide getter comes first so that characters outside the code page survive. A narrow property
// goes through GetStrProp, which also raises the error when the property is no string.
WideString GetWideStrProp(const TObject* instance, std::string_view name) {
  PPropInfo p = Need(instance, name);
  if (p->GetWStr) return p->GetWStr(instance);
  return AnsiToWide(GetStrProp(instance, p));
}
void SetWideStrProp(TObject* instance, std::string_view name, const WideString& value) {
  PPropInfo p = Need(instance, name);
  if (p->SetWStr) return p->SetWStr(instance, value);
  SetStrProp(instance, p, WideToAnsi(value));
}

Extended GetFloatProp(const TObject* instance, std::string_view name) {
  PPropInfo p = Need(instance, name);
  if (!p->GetFloat) WrongType(p);
  return p->GetFloat(instance);
}
void SetFloatProp(TObject* instance, std::string_view name, Extended value) {
  PPropInfo p = Need(instance, name);
  if (!p->SetFloat) WrongType(p);
  p->SetFloat(instance, value);
}

Int64 GetInt64Prop(const TObject* instance, std::string_view name) { return GetOrdProp(instance, name); }
void SetInt64Prop(TObject* instance, std::string_view name, Int64 value) { SetOrdProp(instance, name, value); }

// A null result means either an empty property or an object that does not descend from minClass. A
// null minClass accepts any object.
TObject* GetObjectProp(const TObject* instance, std::string_view name, TClass minClass) {
  PPropInfo p = Need(instance, name);
  if (!p->GetObj) WrongType(p);
  TObject* o = p->GetObj(instance);
  if (o && minClass && !o->InheritsFrom(minClass)) return nullptr;
  return o;
}
void SetObjectProp(TObject* instance, std::string_view name, TObject* value) {
  PPropInfo p = Need(instance, name);
  if (!p->SetObj) WrongType(p);
  p->SetObj(instance, value);
}

AnsiString GetEnumProp(const TObject* instance, std::string_view name) {
  PPropInfo p = Need(instance, name);
  if (p->PropType->Kind != tkEnumeration) WrongType(p);
  return GetEnumName(p->PropType, static_cast<int>(p->GetOrd(instance)));
}
void SetEnumProp(TObject* instance, std::string_view name, std::string_view value) {
  PPropInfo p = Need(instance, name);
  if (p->PropType->Kind != tkEnumeration || !p->SetOrd) WrongType(p);
  int v = GetEnumValue(p->PropType, value);
  if (v < 0) throw EPropertyConvertError("Invalid enumeration name: %s", {AnsiString(value)});
  p->SetOrd(instance, v);
}

AnsiString GetSetProp(const TObject* instance, std::string_view name, bool brackets) {
  PPropInfo p = Need(instance, name);
  if (p->PropType->Kind != tkSet) WrongType(p);
  return SetToString(p->PropType, p->GetOrd(instance), brackets);
}
void SetSetProp(TObject* instance, std::string_view name, std::string_view value) {
  PPropInfo p = Need(instance, name);
  if (p->PropType->Kind != tkSet || !p->SetOrd) WrongType(p);
  p->SetOrd(instance, StringToSet(p->PropType, value));
}

AnsiString GetEventName(const TObject* instance, std::string_view name) {
  PPropInfo p = Need(instance, name);
  if (!p->EventName) WrongType(p);
  return p->EventName(instance);
}

// An ordinal without a name gives an empty string, which SetToString takes as its cue to write the
// number. For a type that is not an enumeration the number itself is the text.
AnsiString GetEnumName(PTypeInfo type, int value) {
  if (!type) return AnsiString();
  if (type->Kind == tkEnumeration) {
    if (value < 0 || value >= static_cast<int>(type->EnumNames.size())) return AnsiString();
    return type->EnumNames[value];
  }
  return IntToStr(value);
}

int GetEnumValue(PTypeInfo type, std::string_view name) {
  if (!type || type->Kind != tkEnumeration) return -1;
  for (std::size_t i = 0; i < type->EnumNames.size(); ++i)
    if (SameText(type->EnumNames[i], name)) return static_cast<int>(i);
  return -1;
}

// Bit i stands for the element with ordinal i. With the names a, b, c the value 5 has bits 0 and 2
// set and gives [a,c], or a,c without brackets.
AnsiString SetToString(PTypeInfo setType, Int64 value, bool brackets) {
  AnsiString out;
  PTypeInfo comp = setType ? setType->CompType : nullptr;
  for (int i = 0; i < 64; ++i)
    if (static_cast<UInt64>(value) & (1ull << i)) {
      if (!out.empty()) out += ',';
      AnsiString n = GetEnumName(comp, i);
      out += n.empty() ? IntToStr(i) : n;
    }
  return brackets ? "[" + out + "]" : out;
}

// Either bracket may be missing and empty items are skipped, so [] gives 0. With the names a, b, c
// the text [a, c] gives 1 + 4 = 5. An unknown name raises an error, and no partial set is
// returned.
Int64 StringToSet(PTypeInfo setType, std::string_view value) {
  AnsiString s = Trim(value);
  std::string_view v(s);
  if (!v.empty() && v.front() == '[') v.remove_prefix(1);
  if (!v.empty() && v.back() == ']') v.remove_suffix(1);
  Int64 result = 0;
  std::size_t i = 0;
  while (i <= v.size()) {
    std::size_t comma = v.find(',', i);
    if (comma == std::string_view::npos) comma = v.size();
    AnsiString item = Trim(v.substr(i, comma - i));
    if (!item.empty()) {
      int e = GetEnumValue(setType ? setType->CompType : nullptr, item);
      if (e < 0 || e >= 64) throw EPropertyConvertError("Invalid property element: %s", {item});
      result |= static_cast<Int64>(1ull << e);
    }
    i = comma + 1;
  }
  return result;
}

// ---- classes, handlers, fields -------------------------------------------------------------------

void RegisterClass(TClass cls) {
  if (!cls) return;
  AnsiString key = UpperCase(cls->Name);
  auto& reg = Reg().Registered;
  auto it = reg.find(key);
  if (it != reg.end()) {
    if (it->second == cls) return;
    throw EFilerError("A class named %s already exists", {AnsiString(cls->Name)});
  }
  reg.emplace(key, cls);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass cls) {
  if (!cls) return;
  auto& reg = Reg().Registered;
  auto it = reg.find(UpperCase(cls->Name));
  // Erases only an entry that belongs to this class, so a class that was not registered cannot
  // remove another of the same name.
  if (it != reg.end() && it->second == cls) reg.erase(it);
}

// Returns null for an unknown name, where FindClass throws.
TClass GetClass(std::string_view name) {
  auto& reg = Reg().Registered;
  auto it = reg.find(UpperCase(name));
  return it == reg.end() ? nullptr : it->second;
}

TClass FindClass(std::string_view name) {
  TClass c = GetClass(name);
  if (!c) throw EClassNotFound("Class %s not found", {AnsiString(name)});
  return c;
}

// Walks from the class up through its parents, so a handler of a derived class hides an inherited
// one of the same name. The result points into a vector and lasts only until another handler is
// added to that class.
const THandlerInfo* FindHandler(TClass cls, std::string_view name) {
  for (TClass c = cls; c; c = c->Parent) {
    auto it = Reg().Classes.find(c);
    if (it == Reg().Classes.end()) continue;
    for (const auto& h : it->second.Handlers)
      if (SameText(h.Name, name)) return &h;
  }
  return nullptr;
}

// Searches as FindHandler does, and the result likewise lasts until its class gets another field.
const TFieldInfo* FindField(TClass cls, std::string_view name) {
  for (TClass c = cls; c; c = c->Parent) {
    auto it = Reg().Classes.find(c);
    if (it == Reg().Classes.end()) continue;
    for (const auto& f : it->second.Fields)
      if (SameText(f.Name, name)) return &f;
  }
  return nullptr;
}

// Looks for the name among the classes of the declared fields, so a class used by a field is found
// without RegisterClass.
TClass FindFieldClass(TClass cls, std::string_view className) {
  for (TClass c = cls; c; c = c->Parent) {
    auto it = Reg().Classes.find(c);
    if (it == Reg().Classes.end()) continue;
    for (const auto& f : it->second.Fields) {
      TClass fc = f.FieldClass();
      if (fc && SameText(fc->Name, className)) return fc;
    }
  }
  return nullptr;
}

// The handler is searched in root's class and bound to root, while the slot belongs to instance.
// The checks come before EventSlot is called, so a name or signature that does not fit leaves the
// event as it was.
void BindEvent(TObject* instance, PPropInfo prop, TObject* root, std::string_view handlerName) {
  if (!prop || !prop->EventSlot || !root) throw EPropertyConvertError("Invalid property value");
  const THandlerInfo* h = FindHandler(root->ClassType(), handlerName);
  if (!h || h->Signature != prop->PropType) throw EPropertyConvertError("Invalid property value");
  h->Bind(root, prop->EventSlot(instance), h->Name);
}

// ---- variants and paths ------------------------------------------------------------------------------

Variant GetPropValue(const TObject* instance, std::string_view name, bool preferStrings) {
  PPropInfo p = Need(instance, name);
  const TTypeInfo* t = p->PropType;
  switch (t->Kind) {
    case tkInteger: case tkChar: case tkWChar: case tkInt64:
      return Variant(static_cast<long long>(p->GetOrd(instance)));
    case tkEnumeration:
      if (t->Name == "Boolean") return Variant(p->GetOrd(instance) != 0);
      if (preferStrings) return Variant(GetEnumName(t, static_cast<int>(p->GetOrd(instance))));
      return Variant(static_cast<long long>(p->GetOrd(instance)));
    case tkSet:
      if (preferStrings) return Variant(SetToString(t, p->GetOrd(instance)));
      return Variant(static_cast<long long>(p->GetOrd(instance)));
    case tkFloat:
      if (t->IsDateTime) return Variant::FromDate(static_cast<TDateTime>(p->GetFloat(instance)));
      return Variant(p->GetFloat(instance));
    case tkString: case tkLString:
      return Variant(p->GetStr(instance));
    case tkWString:
      return Variant(p->GetWStr(instance));
    default:
      WrongType(p);
  }
}

// Converts the variant to the kind of the property and passes it to the matching setter. A failed
// variant cast is turned into EPropertyConvertError, so it looks to the caller like any other
// unsuitable value.
void SetPropValue(TObject* instance, std::string_view name, const Variant& value) {
  PPropInfo p = Need(instance, name);
  const TTypeInfo* t = p->PropType;
  try {
    switch (t->Kind) {
      case tkInteger: case tkChar: case tkWChar: case tkInt64: {
        // Text that the type does not know as a name goes on to the numeric conversion below.
        if (value.IsString() && t->IdentToInt) {
          Integer v;
          if (t->IdentToInt(value.AsString(), v)) return SetOrdProp(instance, p, v);
        }
        // A one-character string is the character itself, so '5' stores 53 and not 5. The cast to
        // unsigned keeps bytes from 128 up within 0 to 255.
        if (t->Kind == tkChar && value.IsString() && value.AsString().size() == 1)
          return SetOrdProp(instance, p, static_cast<unsigned char>(value.AsString()[0]));
        Int64 v = value.AsInt64();
        if (t->Kind != tkInt64 && (v < t->MinValue || v > t->MaxValue)) {
          // A signed 32-bit property also accepts its bits written as an unsigned number:
          // 4294967295 becomes -1. Other values out of range are refused here, where SetOrdProp
          // would let an integer through.
          if (t->OrdType == otSLong && v > 0 && v <= static_cast<Int64>(UINT32_MAX))
            v = static_cast<Integer>(static_cast<Cardinal>(v));
          else
            throw EPropertyConvertError("Invalid property value");
        }
        return SetOrdProp(instance, p, v);
      }
      case tkEnumeration:
        if (value.VarType() == varBoolean) return SetOrdProp(instance, p, value.AsBoolean() ? 1 : 0);
        if (value.IsString()) {
          int e = GetEnumValue(t, value.AsString());
          if (e < 0) throw EPropertyConvertError("Invalid enumeration name: %s", {value.AsString()});
          return SetOrdProp(instance, p, e);
        }
        return SetOrdProp(instance, p, value.AsInt64());
      case tkSet:
        if (value.IsString()) return SetOrdProp(instance, p, StringToSet(t, value.AsString()));
        return SetOrdProp(instance, p, value.AsInt64());
      case tkFloat:
        if (!p->SetFloat) WrongType(p);
        return p->SetFloat(instance, value.AsFloat());
      case tkString: case tkLString:
        return SetStrProp(instance, p, value.AsString());
      case tkWString:
        if (!p->SetWStr) WrongType(p);
        return p->SetWStr(instance, value.AsWideString());
      default:
        WrongType(p);
    }
  } catch (const EVariantTypeCastError& e) {
    throw EPropertyConvertError(e.Message());
  }
}

// Follows a dotted path. For a.b the first turn reads the object in a and makes it the target; the
// second finds b there and returns it, with target as the object to use it on. A missing property,
// or a step that yields no object, gives a null result, and target means something only when the
// result is not null.
PPropInfo FindPropPath(TObject* instance, std::string_view path, TObject*& target) {
  target = instance;
  while (target) {
    std::size_t dot = path.find('.');
    PPropInfo p = GetPropInfo(target, path.substr(0, dot));
    if (!p) return nullptr;
    if (dot == std::string_view::npos) return p;
    target = p->GetObj ? p->GetObj(target) : nullptr;
    path.remove_prefix(dot + 1);
  }
  return nullptr;
}
