// Reading a streamed object tree into components.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

namespace {

// Follows the components one read creates, so that a failed read frees exactly those still alive.
class TCreatedList : public TComponent {
  RK4T_CLASS(TCreatedList, TComponent)
 public:
  TCreatedList() : TComponent(nullptr) {}
  // Components still listed outlive this object, so each registration is undone while list_ still
  // exists.
  ~TCreatedList() override {
    for (TComponent* c : list_) RemoveFreeNotification(c);
  }
  void Add(TComponent* c) {
    // The free notification keeps the list honest: if something else frees the component during
    // the read, Notification drops it and FreeAll never deletes it twice.
    list_.push_back(c);
    FreeNotification(c);
  }
  void FreeAll() {
    // Takes the newest first and tests for empty on each turn, since deleting one component may
    // free others it owns, and Notification then removes those from list_. Popping and
    // unregistering come before the delete, so c itself is no longer tracked when it dies.
    while (!list_.empty()) {
      TComponent* c = list_.back();
      list_.pop_back();
      RemoveFreeNotification(c);
      delete c;
    }
  }
  // For a read that succeeded: the components live on with their owners, and only the tracking
  // ends.
  void Forget() {
    for (TComponent* c : list_) RemoveFreeNotification(c);
    list_.clear();
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove) list_.erase(std::remove(list_.begin(), list_.end(), AComponent), list_.end());
    TComponent::Notification(AComponent, Operation);
  }

 private:
  std::vector<TComponent*> list_;
};
RK4T_PUBLISHED(TCreatedList)

struct Fixup {
  TObject* Instance;
  // Setter information kept until the whole tree is read; Instance may be a component, a nested
  // object or a collection item.
  PPropInfo Prop;
  AnsiString Name;
  int Line;
};

// The map is built on first call, so a registration made during static initialisation finds it
// ready. Its keys are the growing ids, which makes iteration order the registration order.
std::map<int, TFindGlobalComponent>& GlobalFinders() {
  static std::map<int, TFindGlobalComponent> m;
  return m;
}

[[noreturn]] void Fail(const AnsiString& message, int line) {
  if (line > 0) throw EReadError("%s on line %d", {message, line});
  throw EReadError(message);
}

}  // namespace

int RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  static int next = 0;
  // Ids start at 1 and are not reused after an unregister, because next only grows.
  GlobalFinders()[++next] = std::move(Proc);
  return next;
}

void UnregisterFindGlobalComponentProc(int Id) { GlobalFinders().erase(Id); }

TComponent* FindGlobalComponent(const AnsiString& Name) {
  // The first procedure that returns a component wins; later ones are not asked.
  for (auto& [id, proc] : GlobalFinders())
    if (TComponent* c = proc(Name)) return c;
  return nullptr;
}

struct TReader::Impl {
  TCreatedList Created;
  std::vector<TComponent*> Loaded;
  std::vector<Fixup> Fixups;
  std::vector<TComponent*> Existing;  // read into, not made: their states are restored on failure
  // The parsed object that ReadData works on. It is switched to each child for the length of that
  // child's ReadState and is null between root objects.
  const TStreamObject* Current = nullptr;
  // Value cursor of a defined property's reader.
  struct Frame {
    const std::vector<TStreamValue>* List;
    std::size_t Pos;
  };
  // A stack of positions: the bottom frame covers the property's single value, and each
  // ReadListBegin adds a frame for the list it enters. Frames point into parsed values and own
  // nothing.
  std::vector<Frame> Cursor;
  std::vector<TStreamValue> Single;
  AnsiString PendingName;   // a property the registry did not know, offered to DefineProperties
  const TStreamValue* PendingValue = nullptr;
  // Set once a DefineProperty or DefineBinaryProperty call has claimed the pending value; if it is
  // still false after DefineProperties, the property is reported as not existing.
  bool Consumed = false;
  // Line of the pending property, used by the value readers for their errors.
  int Line = 0;
};

TReader::TReader(TStream* Stream, bool Text) : d_(std::make_unique<Impl>()), stream_(Stream), text_(Text) {}
TReader::~TReader() = default;

namespace {

// Replaces the whole content of the list. The type is checked before Clear, so a value that is not
// a list leaves the strings as they were. EndUpdate runs on both paths to balance BeginUpdate.
void ApplyStringsList(TStrings* strings, const TStreamValue& v, int line) {
  if (v.Type != vaList) Fail("Invalid property value", line);
  strings->BeginUpdate();
  try {
    strings->Clear();
    for (const auto& e : v.List) {
      if (e.Type == vaString || e.Type == vaLString)
        strings->Add(e.Str);
      else if (e.Type == vaWString)
        strings->Add(WideToAnsi(e.WStr));
      else
        Fail("Invalid property value", e.Line ? e.Line : line);
    }
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

bool IsInt(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }
bool IsStr(TValueType t) { return t == vaString || t == vaLString || t == vaWString || t == vaUTF8String; }

}  // namespace

// Reads one property value into instance; the name may be a path through owned objects.
static void ReadProperty(TReader* reader, TReader::Impl& d, TObject* instance, const TStreamProp& prop,
                         TComponent* root);

// Dispatches on the kind the property was declared with, then accepts the streamed types that
// convert to it. A missing setter, a type that does not fit or a value out of range ends in
// EReadError.
static void ReadPropValue(TReader::Impl& d, TObject* instance, PPropInfo p, const TStreamValue& v, int line,
                          TComponent* root, TReader* reader) {
  const TTypeInfo* t = p->PropType;
  // Never returns, so the code after a bad() check may rely on the condition it tested, and the
  // breaks that follow one are not reached.
  auto bad = [&]() { Fail("Invalid property value", line); };
  try {
    switch (t->Kind) {
      case tkInteger: case tkInt64: case tkChar: case tkWChar: {
        if (!p->SetOrd) bad();
        Int64 value = 0;
        if (IsInt(v.Type)) {
          value = v.Int;
        } else if (v.Type == vaIdent && t->IdentToInt) {
          // A named constant is accepted only where the property's type supplies a lookup for it.
          Integer iv;
          if (!t->IdentToInt(v.Str, iv)) bad();
          value = iv;
        } else if ((t->Kind == tkChar || t->Kind == tkWChar) && IsStr(v.Type)) {
          // A character must come as a string of exactly one element; an empty or longer string is
          // refused. The cast to unsigned char keeps high bytes positive: 0xE4 becomes 228, not
          // -28.
          if (v.Type == vaWString) {
            if (v.WStr.size() != 1) bad();
            value = t->Kind == tkChar ? static_cast<unsigned char>(WideToAnsi(v.WStr)[0]) : v.WStr[0];
          } else {
            if (v.Str.size() != 1) bad();
            value = static_cast<unsigned char>(v.Str[0]);
          }
        } else {
          bad();
        }
        // 64-bit properties skip the range check. For a signed 32-bit type, $80000005 arrives as
        // 2147483653, above the maximum of 2147483647, and is stored as -2147483643, the same
        // bits. Anything above UINT32_MAX is refused.
        if (t->Kind != tkInt64 && (value < t->MinValue || value > t->MaxValue)) {
          // A 32-bit pattern written as unsigned (colours such as $80000005) is accepted.
          if (t->OrdType == otSLong && value > t->MaxValue && value <= static_cast<Int64>(UINT32_MAX))
            value = static_cast<Integer>(static_cast<Cardinal>(value));
          else
            bad();
        }
        p->SetOrd(instance, value);
        return;
      }
      case tkEnumeration: {
        if (!p->SetOrd) bad();
        int e = -1;
        if (v.Type == vaTrue || v.Type == vaFalse) {
          // True and False fit only an enumeration of two names whose first is "False"; this keeps
          // a boolean from being stored in an unrelated type.
          if (t->EnumNames.size() != 2 || !SameText(t->EnumNames[0], "False")) bad();
          e = v.Type == vaTrue ? 1 : 0;
        } else if (v.Type == vaIdent) {
          e = GetEnumValue(t, v.Str);
        } else {
          bad();
        }
        if (e < 0) bad();
        p->SetOrd(instance, e);
        return;
      }
      case tkSet: {
        if (!p->SetOrd || v.Type != vaSet) bad();
        Int64 bits = 0;
        // Each name sets the bit of its ordinal: ordinals 0 and 3 give 1 + 8 = 9, a repeated name
        // changes nothing, and an empty set gives 0. Ordinals from 64 up are refused because the
        // mask has 64 bits and a wider shift is undefined.
        for (const auto& name : v.SetItems) {
          int e = GetEnumValue(t->CompType, name);
          if (e < 0 || e >= 64) bad();
          bits |= static_cast<Int64>(1ull << e);
        }
        p->SetOrd(instance, bits);
        return;
      }
      case tkFloat: {
        if (!p->SetFloat) bad();
        Extended f = 0;
        // Whole numbers are valid for a float property. Currency arrives scaled, so 125000 stands
        // for 12.5.
        if (IsInt(v.Type)) f = static_cast<Extended>(v.Int);
        else if (v.Type == vaCurrency) f = static_cast<Extended>(v.Int) / 10000;
        else if (v.Type == vaExtended || v.Type == vaSingle || v.Type == vaDate) f = v.Float;
        else bad();
        // Only finite values that the property's type can hold.
        if (!std::isfinite(f)) bad();
        // A larger magnitude would not fit the narrower type when the setter's side converts it,
        // so it is refused here with the line.
        if (t->FloatType == ftSingle && std::fabs(f) > 3.4028234663852886e38L) bad();
        if (t->FloatType == ftDouble && std::fabs(f) > 1.7976931348623157e308L) bad();
        p->SetFloat(instance, f);
        return;
      }
      case tkString: case tkLString:
        if (!p->SetStr && !p->SetWStr) bad();
        if (v.Type == vaString || v.Type == vaLString) return SetStrProp(instance, p, v.Str);
        if (v.Type == vaWString) return SetStrProp(instance, p, WideToAnsi(v.WStr));
        bad();
        break;
      case tkWString:
        if (!p->SetWStr) bad();
        if (v.Type == vaWString) return p->SetWStr(instance, v.WStr);
        if (v.Type == vaString || v.Type == vaLString) return p->SetWStr(instance, AnsiToWide(v.Str));
        bad();
        break;
      case tkClass: {
        // An explicit nil needs no lookup, so the reference is cleared at once.
        if (v.Type == vaNil) {
          if (!p->SetObj) bad();
          p->SetObj(instance, nullptr);
          return;
        }
        // The named component may come later in the stream, so the reference is only noted here;
        // ReadRootObjects assigns it after all objects are read. The property's class must derive
        // from TComponent, since the lookup yields components.
        if (v.Type == vaIdent) {
          if (!p->SetObj || !t->ClassType->InheritsFrom(TComponent::StaticClass())) bad();
          d.Fixups.push_back({instance, p, v.Str, line});
          return;
        }
        // The collection the instance already holds is refilled, not replaced, so the property
        // needs a getter and no setter. Item properties go back through ReadProperty and may
        // themselves be paths, sets or collections.
        if (v.Type == vaCollection) {
          TObject* o = p->GetObj ? p->GetObj(instance) : nullptr;
          if (!o || !o->InheritsFrom(TCollection::StaticClass())) bad();
          auto* coll = static_cast<TCollection*>(o);
          coll->BeginUpdate();
          try {
            coll->Clear();
            for (const auto& item : v.Items) {
              TCollectionItem* it = coll->Add();
              for (const auto& ip : item.Props) ReadProperty(reader, d, it, ip, root);
            }
          } catch (...) {
            coll->EndUpdate();
            throw;
          }
          coll->EndUpdate();
          return;
        }
        bad();
        break;
      }
      default:
        bad();
    }
  } catch (EReadError&) {
    throw;
  } catch (Exception& e) {
    // A setter that refuses the value: its own text, with the line.
    Fail(e.Message(), line);
  }
}

// The streamed value is the name of a handler, looked up on the root, which is why an event cannot
// be read without one.
static void ReadEvent(TObject* instance, PPropInfo p, const TStreamValue& v, int line, TComponent* root) {
  if (v.Type == vaNil) {  // an explicit nil clears the handler
    if (p->EventClear) p->EventClear(instance);
    return;
  }
  if (v.Type != vaIdent || !root) Fail("Invalid property value", line);
  try {
    BindEvent(instance, p, root, v.Str);
  } catch (Exception&) {
    Fail("Invalid property value", line);
  }
}

static void ReadProperty(TReader* reader, TReader::Impl& d, TObject* instance, const TStreamProp& prop,
                         TComponent* root) {
  // Both lines are 0 in the binary form, and Fail then leaves the line out.
  int line = prop.Line ? prop.Line : prop.Value.Line;
  std::string_view path(prop.Name);
  TObject* target = instance;
  // Follows each segment before a dot as an object property and leaves the last one in path. For
  // "Font.Size" the target becomes the Font object and path becomes "Size". A segment that is
  // unknown, has no getter or yields null stops the read with the full name in the message.
  for (;;) {
    std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) break;
    PPropInfo p = GetPropInfo(target, path.substr(0, dot));
    TObject* sub = (p && p->GetObj) ? p->GetObj(target) : nullptr;
    if (!sub) Fail(Format("Property %s does not exist", {prop.Name}), line);
    target = sub;
    path.remove_prefix(dot + 1);
  }
  // The registry is asked first; only names it does not know reach the fallbacks below.
  if (PPropInfo p = GetPropInfo(target, path)) {
    if (p->PropType->Kind == tkMethod)
      ReadEvent(target, p, prop.Value, line, root);
    else
      ReadPropValue(d, target, p, prop.Value, line, root, reader);
    return;
  }
  // Not in the registry: a string list's lines, or a property the object defines itself.
  if (target->InheritsFrom(TStrings::StaticClass()) && SameText(path, "Strings")) {
    ApplyStringsList(static_cast<TStrings*>(target), prop.Value, line);
    return;
  }
  if (target->InheritsFrom(TPersistent::StaticClass())) {
    // The hand-over to DefineProperties: the object offers its own property names one by one to
    // the reader, and the call whose name equals PendingName takes PendingValue and sets Consumed.
    d.PendingName = AnsiString(path);
    d.PendingValue = &prop.Value;
    d.Consumed = false;
    d.Line = line;
    try {
      static_cast<TPersistent*>(target)->DefineProperties(reader);
    } catch (EReadError&) {
      d.PendingName.clear();
      throw;
    } catch (Exception& e) {
      d.PendingName.clear();
      Fail(e.Message(), line);
    }
    // An empty PendingName makes DefineProperty calls outside this hand-over do nothing.
    d.PendingName.clear();
    if (d.Consumed) return;
  }
  Fail(Format("Property %s does not exist", {prop.Name}), line);
}

// Skips offers that do not match the pending name, compared without regard to case, and those
// after the value is taken. An offer without ReadData is skipped too, so the property ends up as
// not existing. WriteData and HasData matter only to a writer.
void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (d_->PendingName.empty() || d_->Consumed || !SameText(Name, d_->PendingName) || !ReadData) return;
  d_->Consumed = true;
  // Wraps the value in a list of one, so that the Read methods walk a lone value and list elements
  // with the same cursor code.
  d_->Single.assign(1, *d_->PendingValue);
  auto saved = std::move(d_->Cursor);
  d_->Cursor.clear();
  d_->Cursor.push_back({&d_->Single, 0});
  try {
    ReadData(this);
  } catch (...) {
    d_->Cursor = std::move(saved);
    throw;
  }
  d_->Cursor = std::move(saved);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (d_->PendingName.empty() || d_->Consumed || !SameText(Name, d_->PendingName) || !ReadData) return;
  d_->Consumed = true;
  // Only a binary block is accepted; text that merely looks like bytes is not converted.
  if (d_->PendingValue->Type != vaBinary) Fail("Invalid property value", d_->Line);
  TMemoryStream bytes;
  const AnsiString& data = d_->PendingValue->Str;
  // An empty block still calls ReadData, with an empty stream.
  if (!data.empty()) bytes.WriteBuffer(data.data(), static_cast<int>(data.size()));
  // Writing left the position at the end, where ReadData would find nothing to read.
  bytes.SetPosition(0);
  try {
    ReadData(&bytes);
  } catch (const Exception& e) {
    // Bad bytes of a picture or the like: said with the line of the property.
    Fail(e.Message(), d_->Line);
  }
}

// ---- values for defined properties ----------------------------------------------------------------

namespace {
// Gives the current value without moving on, and fails at the end of a list. The readers step
// forward only once the type has been accepted.
const TStreamValue& CurValue(std::vector<TReader::Impl::Frame>& cursor, int line) {
  if (cursor.empty() || cursor.back().Pos >= cursor.back().List->size()) Fail("Invalid property value", line);
  return (*cursor.back().List)[cursor.back().Pos];
}
}  // namespace

// vaNull doubles as the end mark: it is returned when no property is being read or the current
// list is used up, and EndOfList relies on that.
TValueType TReader::NextValue() const {
  if (d_->Cursor.empty() || d_->Cursor.back().Pos >= d_->Cursor.back().List->size()) return vaNull;
  return (*d_->Cursor.back().List)[d_->Cursor.back().Pos].Type;
}

// Steps over one whole value, a nested list included, and returns its type. At the end it stays
// put and returns vaNull.
TValueType TReader::ReadValue() {
  TValueType t = NextValue();
  if (t != vaNull) ++d_->Cursor.back().Pos;
  return t;
}

bool TReader::EndOfList() const { return NextValue() == vaNull; }

void TReader::ReadListBegin() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  if (v.Type != vaList) Fail("Invalid property value", d_->Line);
  // The outer frame still points at the list itself; ReadListEnd moves it on.
  d_->Cursor.push_back({&v.List, 0});
}

void TReader::ReadListEnd() {
  // The bottom frame belongs to DefineProperty and must not be popped, hence the minimum of two.
  // Unread elements are an error. For a list of 10 and 20, two ReadInteger calls bring the inner
  // position to 2, the end; the pop then moves the outer position from 0 to 1.
  if (d_->Cursor.size() < 2 || !EndOfList()) Fail("Invalid property value", d_->Line);
  d_->Cursor.pop_back();
  ++d_->Cursor.back().Pos;
}

AnsiString TReader::ReadString() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  AnsiString s;
  if (v.Type == vaString || v.Type == vaLString) s = v.Str;
  else if (v.Type == vaWString) s = WideToAnsi(v.WStr);
  else Fail("Invalid property value", d_->Line);
  ++d_->Cursor.back().Pos;
  return s;
}

WideString TReader::ReadWideString() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  WideString s;
  if (v.Type == vaString || v.Type == vaLString) s = AnsiToWide(v.Str);
  else if (v.Type == vaWString) s = v.WStr;
  else Fail("Invalid property value", d_->Line);
  ++d_->Cursor.back().Pos;
  return s;
}

Int64 TReader::ReadInteger() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  if (!IsInt(v.Type)) Fail("Invalid property value", d_->Line);
  // Moving the cursor does not touch the parsed values, so v stays valid for the return.
  ++d_->Cursor.back().Pos;
  return v.Int;
}

bool TReader::ReadBoolean() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  if (v.Type != vaTrue && v.Type != vaFalse) Fail("Invalid property value", d_->Line);
  ++d_->Cursor.back().Pos;
  return v.Type == vaTrue;
}

// Accepts the same numeric types as a float property: integer 3 gives 3, currency 15000 gives 1.5.
Extended TReader::ReadFloat() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  Extended f = 0;
  if (IsInt(v.Type)) f = static_cast<Extended>(v.Int);
  else if (v.Type == vaExtended || v.Type == vaSingle || v.Type == vaDate) f = v.Float;
  else if (v.Type == vaCurrency) f = static_cast<Extended>(v.Int) / 10000;
  else Fail("Invalid property value", d_->Line);
  ++d_->Cursor.back().Pos;
  return f;
}

TDateTime TReader::ReadDate() { return static_cast<TDateTime>(ReadFloat()); }

// True, False and nil have value types of their own in the stream, so they are turned back into
// their spelling here.
AnsiString TReader::ReadIdent() {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  AnsiString s;
  if (v.Type == vaIdent) s = v.Str;
  else if (v.Type == vaTrue) s = "True";
  else if (v.Type == vaFalse) s = "False";
  else if (v.Type == vaNil) s = "nil";
  else Fail("Invalid property value", d_->Line);
  ++d_->Cursor.back().Pos;
  return s;
}

char TReader::ReadChar() {
  AnsiString s = ReadString();
  // Exactly one 8-bit character after any conversion from a wide string; empty strings fail as
  // well.
  if (s.size() != 1) Fail("Invalid property value", d_->Line);
  return s[0];
}

// Replaces the content of the collection with the streamed items; a null Collection is refused
// like a wrong value type.
void TReader::ReadCollection(TCollection* Collection) {
  const TStreamValue& v = CurValue(d_->Cursor, d_->Line);
  if (v.Type != vaCollection || !Collection) Fail("Invalid property value", d_->Line);
  ++d_->Cursor.back().Pos;
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    for (const auto& item : v.Items) {
      TCollectionItem* it = Collection->Add();
      for (const auto& ip : item.Props) ReadProperty(this, *d_, it, ip, root_);
    }
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// ---- components ------------------------------------------------------------------------------------

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

// Reached through the virtual ReadState, first for the root and then for each child, which is how
// the tree is walked. An instance's own properties are set before its children are made. Without a
// current object it does nothing.
void TReader::ReadData(TComponent* Instance) {
  const TStreamObject* o = d_->Current;
  if (!o) return;
  for (const auto& prop : o->Props) ReadProperty(this, *d_, Instance, prop, root_);

  TComponent* savedOwner = owner_;
  TComponent* savedParent = parent_;
  TComponent* childOwner = Instance->GetChildOwner();
  // With no child owner named by the instance, which is the TComponent default, the root owns the
  // children however deep they are nested; parent_ follows the nesting instead.
  owner_ = childOwner ? childOwner : root_;
  parent_ = Instance->GetChildParent();
  try {
    for (const auto& child : o->Children) {
      TComponent* c = nullptr;
      // An inherited entry names a component that must already exist under the current owner,
      // usually from an earlier object of the same read; it is read into again and not created.
      if (child.Flags & ffInherited) {
        c = owner_ ? owner_->FindComponent(child.Name) : nullptr;
        if (!c) Fail(Format("Class %s not found", {child.ClassName}), child.Line);
        d_->Existing.push_back(c);
      } else {
        // The root class's own field classes come before the global registry, so a form can use a
        // class that only its fields mention.
        TClass cls = root_ ? FindFieldClass(root_->ClassType(), child.ClassName) : nullptr;
        if (!cls) cls = GetClass(child.ClassName);
        if (!cls || !cls->NewComponent) Fail(Format("Class %s not found", {child.ClassName}), child.Line);
        c = cls->NewComponent(owner_);
        // Recorded before anything else can throw, so that a failure in the name or properties
        // below frees it.
        d_->Created.Add(c);
      }
      // Both states are set before the name and properties, so setters can tell that a read is
      // under way.
      c->SetState(csLoading, true);
      c->SetState(csReading, true);
      // An inherited child can be met once per object in the chain; listing it once gives it a
      // single Loaded call, at the place of its first appearance.
      if (std::find(d_->Loaded.begin(), d_->Loaded.end(), c) == d_->Loaded.end()) d_->Loaded.push_back(c);
      try {
        if (!child.Name.empty() && c->Name() != child.Name) c->SetName(child.Name);
      } catch (Exception& e) {
        Fail(e.Message(), child.Line);
      }
      // If the root class has a field of this name, the component must be of the field's class or
      // derive from it; otherwise the typed field could not hold it.
      if (!child.Name.empty() && c->Owner() == root_) {
        const TFieldInfo* f = FindField(root_->ClassType(), child.Name);
        TClass fc = f ? f->FieldClass() : nullptr;
        if (fc && !c->InheritsFrom(fc))
          Fail(Format("Invalid property value: %s is not a %s", {child.Name, AnsiString(fc->Name)}), child.Line);
      }
      if (child.Flags & ffChildPos && parent_) parent_->SetChildOrder(c, static_cast<int>(child.ChildPos));
      // Reading the child moves Current down to it; the old value is put back on both paths
      // because this level still depends on it.
      const TStreamObject* saved = d_->Current;
      d_->Current = &child;
      try {
        c->ReadState(this);
      } catch (...) {
        d_->Current = saved;
        throw;
      }
      d_->Current = saved;
      // Its own subtree is done, but csLoading stays on: references are not assigned yet.
      c->SetState(csReading, false);
    }
  } catch (...) {
    // Owner and parent belong to this level only, so they go back to the caller's values on
    // failure too.
    owner_ = savedOwner;
    parent_ = savedParent;
    throw;
  }
  owner_ = savedOwner;
  parent_ = savedParent;
}

TComponent* TReader::ReadRootObjects(const std::vector<TStreamObject>& Objects, TComponent* Root,
                                     TComponent* AOwner) {
  // Nothing to read: the caller's root, possibly null, is returned untouched.
  if (Objects.empty()) return Root;
  bool createdRoot = false;
  const TStreamObject& first = Objects.front();
  // Without a root, the class named by the first object is created; later objects are read into
  // that same instance.
  if (!Root) {
    TClass cls = GetClass(first.ClassName);
    if (!cls || !cls->NewComponent) Fail(Format("Class %s not found", {first.ClassName}), first.Line);
    Root = cls->NewComponent(AOwner);
    createdRoot = true;
  }
  root_ = Root;
  owner_ = Root;
  parent_ = Root;
  // A reader can be used for more than one read, so entries of the previous one are dropped.
  d_->Loaded.clear();
  d_->Fixups.clear();
  // The root may already be loading when this call starts; a failure then must not end that outer
  // state.
  bool wasLoading = Root->ComponentState().Contains(csLoading);
  try {
    Root->SetState(csLoading, true);
    Root->SetState(csReading, true);
    d_->Loaded.push_back(Root);
    for (const auto& obj : Objects) {
      // A name held by another component of the same owner gets a suffix: with Form1 and Form1_1
      // taken, the new root becomes Form1_2. The root's own name does not count as taken, and a
      // root without an owner keeps the streamed name.
      if (!obj.Name.empty() && Root->Name() != obj.Name) {
        AnsiString name = obj.Name;
        TComponent* owner = Root->Owner();
        // A second instance of a form keeps running: Name_1, Name_2, ...
        for (int n = 1; owner && owner->FindComponent(name) && owner->FindComponent(name) != Root; ++n)
          name = obj.Name + "_" + IntToStr(n);
        try {
          Root->SetName(name);
        } catch (Exception& e) {
          Fail(e.Message(), obj.Line);
        }
      }
      d_->Current = &obj;
      Root->ReadState(this);
      d_->Current = nullptr;
    }
    Root->SetState(csReading, false);
    // References: within the root, then other roots by "Root.Name".
    for (const auto& f : d_->Fixups) {
      // References are assigned in stream order, so where two objects set the same property and
      // both targets resolve, the later one stands.
      TComponent* target = nullptr;
      std::string_view name(f.Name);
      auto dot = name.find('.');
      // "Name", or a path "Owner.Name": the root, a component of the root, or another root.
      std::string_view head = name.substr(0, dot);
      // The head is tried as the root's name, then as a component of the root, and only in a
      // dotted name as another root. "Form2.Button1" therefore reaches FindGlobalComponent with
      // "Form2", and the loop below finds Button1 inside it.
      if (SameText(head, Root->Name()))
        target = Root;
      else if (!(target = Root->FindComponent(head)) && dot != std::string_view::npos)
        target = FindGlobalComponent(AnsiString(head));
      // Takes one segment per turn; an unknown segment makes target null and ends the walk.
      while (target && dot != std::string_view::npos) {
        name.remove_prefix(dot + 1);
        dot = name.find('.');
        target = target->FindComponent(name.substr(0, dot));
      }
      if (!target) continue;  // stays unassigned, as a reference to a root not loaded
      try {
        f.Prop->SetObj(f.Instance, target);
      } catch (Exception&) {
        Fail("Invalid property value", f.Line);
      }
    }
  } catch (...) {
    d_->Created.FreeAll();
    for (TComponent* c : d_->Existing) {
      c->SetState(csReading, false);
      c->SetState(csLoading, false);
    }
    d_->Existing.clear();
    // A root made here is deleted with the failed read. The caller's root is kept, and its
    // csLoading is cleared only if this call had set it.
    if (createdRoot) {
      delete Root;
    } else {
      Root->SetState(csReading, false);
      if (!wasLoading) Root->SetState(csLoading, false);
    }
    // Root() must not go on returning an object that may just have been deleted.
    root_ = nullptr;
    throw;
  }
  // From here the components belong to their owners, so an exception thrown by a Loaded call below
  // does not free them.
  d_->Created.Forget();
  d_->Existing.clear();
  // The calls run over a local list, which a Loaded method that uses this reader again cannot
  // change.
  std::vector<TComponent*> loaded = std::move(d_->Loaded);
  d_->Loaded.clear();
  // Runs after all properties and references are set, root first, so a component may rely on the
  // others it refers to.
  for (TComponent* c : loaded) c->Loaded();
  return Root;
}

// The object is parsed completely before any component is made, so a syntax error leaves nothing
// to undo.
TComponent* TReader::ReadRootComponent(TComponent* Root, TComponent* AOwner) {
  std::vector<TStreamObject> objects(1);
  if (text_)
    ParseTextObject(stream_, objects[0]);
  else
    ReadBinaryObject(stream_, objects[0]);
  return ReadRootObjects(objects, Root, AOwner);
}

TComponent* ReadComponent(TStream* Stream, TComponent* Instance, TComponent* AOwner) {
  TReader reader(Stream, false);
  return reader.ReadRootComponent(Instance, AOwner);
}

TComponent* ReadComponentText(TStream* Stream, TComponent* Instance, TComponent* AOwner) {
  TReader reader(Stream, true);
  return reader.ReadRootComponent(Instance, AOwner);
}

TComponent* TextToComponent(std::string_view Text, TComponent* Instance, TComponent* AOwner) {
  TStringStream s{AnsiString(Text)};
  return ReadComponentText(&s, Instance, AOwner);
}

// Works on the parsed content alone, so the classes named in it need not be registered. The same
// holds for the opposite direction.
void ObjectTextToBinary(TStream* Input, TStream* Output) {
  TStreamObject o;
  ParseTextObject(Input, o);
  WriteBinaryObject(Output, o);
}

void ObjectBinaryToText(TStream* Input, TStream* Output) {
  TStreamObject o;
  ReadBinaryObject(Input, o);
  AnsiString text = FormatTextObject(o);
  Output->WriteBuffer(text.data(), static_cast<int>(text.size()));
}

// ---- form resources ----------------------------------------------------------------------------------

namespace {
// False means only that there is no such resource; one that exists but cannot be parsed raises an
// exception.
bool ParseResource(std::string_view name, TStreamObject& out) {
  TResourceData data;
  if (!FindResourceData(name, RT_RCDATA, data)) return false;
  std::string_view bytes(static_cast<const char*>(data.Data), data.Size);
  // The four signature bytes decide the form; shorter data or any other start is parsed as text.
  if (bytes.size() >= 4 && bytes.substr(0, 4) == "TPF0") {
    TStringStream s{AnsiString(bytes)};
    ReadBinaryObject(&s, out);
  } else {
    ParseTextObject(bytes, out);
  }
  return true;
}
}  // namespace

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  if (!Instance) return false;
  std::vector<TClass> chain;
  // Inserting at the front puts the class nearest RootAncestor first, so derived resources are
  // read over their base's. If C derives from B and B from RootAncestor, the chain is B, C;
  // RootAncestor itself is left out.
  for (TClass c = Instance->ClassType(); c && c != RootAncestor; c = c->Parent) chain.insert(chain.begin(), c);
  std::vector<TStreamObject> objects;
  for (TClass c : chain) {
    TStreamObject o;
    // A class without a resource of its own is passed over and does not break the chain.
    if (ParseResource(c->Name, o)) objects.push_back(std::move(o));
  }
  if (objects.empty()) return false;
  // The objects are already parsed, and ReadRootObjects uses neither the stream nor the text flag,
  // so a null stream will do.
  TReader reader(nullptr, true);
  reader.ReadRootObjects(objects, Instance, Instance->Owner());
  return true;
}

TComponent* ReadComponentRes(std::string_view ResName, TComponent* Instance, TComponent* AOwner) {
  std::vector<TStreamObject> objects(1);
  // Here a missing resource is an error, while InitInheritedComponent reports it by returning
  // false.
  if (!ParseResource(ResName, objects[0])) throw EResNotFound("Resource %s not found", {AnsiString(ResName)});
  TReader reader(nullptr, true);
  return reader.ReadRootObjects(objects, Instance, AOwner);
}
