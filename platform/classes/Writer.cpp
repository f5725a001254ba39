// Writing components into the streamed content, then into either form.
#include "platform/classes/Filer.h"
#include "platform/rtl/StringList.h"

namespace {
constexpr int kMaxNesting = 32;  // owned objects within owned objects; deeper would be a cycle
}

// State shared by the property walk and the Write methods. The walk sets where defined properties
// go; the Write methods append to whichever list is innermost.
struct TWriter::Impl {
  // The node being filled. It is null outside BuildObject, and WriteData then does nothing.
  TStreamObject* Current = nullptr;
  // Where DefineProperties of the object being written adds its properties.
  std::vector<TStreamProp>* DefineTarget = nullptr;
  // Put before each defined name, so that properties of a nested object keep their dotted path.
  AnsiString DefinePrefix;
  // Value building of a defined property's writer.
  std::vector<TStreamValue> Top;
  // The lists currently open, with Top at the bottom. Only the innermost one grows, so the outer
  // vectors do not reallocate and the pointers into them stay valid.
  std::vector<std::vector<TStreamValue>*> Stack;
};

TWriter::TWriter(TStream* Stream, bool Text) : d_(std::make_unique<Impl>()), stream_(Stream), text_(Text) {}
TWriter::~TWriter() = default;

namespace {

// Gives the name by which a reference is written, or an empty string if it cannot be expressed, in
// which case the caller drops the property. Just one owner level is spelled out: Button1 owned by
// Frame1, itself not the root, gives "Frame1.Button1".
AnsiString ComponentPath(TComponent* c, TComponent* root) {
  if (!c || c->Name().empty()) return AnsiString();
  if (c == root) return c->Name();
  if (c->Owner() == root) return c->Name();
  if (c->Owner() && !c->Owner()->Name().empty()) return c->Owner()->Name() + "." + c->Name();
  return AnsiString();
}

// Turns an ordinal into its streamed form. False means that the value has no readable form and the
// property is to be left out.
bool OrdValue(PPropInfo p, const TObject* obj, TStreamValue& v) {
  const TTypeInfo* t = p->PropType;
  Int64 value = p->GetOrd(obj);
  switch (t->Kind) {
    case tkEnumeration:
      if (t->EnumNames.size() == 2 && t->Name == "Boolean") {
        v.Type = value ? vaTrue : vaFalse;
      } else if (value >= 0 && value < static_cast<Int64>(t->EnumNames.size())) {
        v.Type = vaIdent;
        v.Str = t->EnumNames[static_cast<std::size_t>(value)];
      } else {
        return false;  // a value without a name cannot be read back
      }
      return true;
    case tkSet:
      v.Type = vaSet;
      // Each set bit becomes an element name: value 5 yields the names of elements 0 and 2. One
      // bit without a name rejects the whole set.
      for (int i = 0; i < 64; ++i)
        if (static_cast<UInt64>(value) & (1ull << i)) {
          AnsiString n = GetEnumName(t->CompType, i);
          if (n.empty()) return false;
          v.SetItems.push_back(n);
        }
      return true;
    case tkChar:
      v.Type = vaString;
      v.Str = AnsiString(1, static_cast<char>(value));
      return true;
    case tkWChar:
      v.Type = vaWString;
      v.WStr = WideString(1, static_cast<char16_t>(value));
      return true;
    default: {
      AnsiString ident;
      // Integer types may supply symbolic names for some values; the rest are written as plain
      // numbers.
      if (t->IntToIdent && t->IntToIdent(static_cast<Integer>(value), ident)) {
        v.Type = vaIdent;
        v.Str = ident;
      } else {
        v.Type = vaInt32;
        v.Int = value;
      }
      return true;
    }
  }
}

// A property defined twice (a string list whose class streams its lines itself as well) is written once.
bool AlreadyWritten(const std::vector<TStreamProp>& out, const AnsiString& name) {
  for (const auto& p : out)
    if (p.Name == name) return true;
  return false;
}

void Add(std::vector<TStreamProp>& out, const AnsiString& name, TStreamValue v) {
  TStreamProp p;
  p.Name = name;
  p.Value = std::move(v);
  out.push_back(std::move(p));
}

}  // namespace

static void WriteProperties(TWriter* w, TWriter::Impl& d, TObject* obj, const AnsiString& prefix,
                            std::vector<TStreamProp>& out, int depth, TComponent* root);

static void WriteItems(TWriter* w, TWriter::Impl& d, TCollection* coll, TStreamValue& v, int depth, TComponent* root) {
  v.Type = vaCollection;
  for (int i = 0; i < coll->Count(); ++i) {
    v.Items.emplace_back();
    // An item has a property list of its own, so its names start without a prefix. The reference
    // into Items stays good because nested writing adds to the item, not to this vector.
    WriteProperties(w, d, coll->Items(i), AnsiString(), v.Items.back().Props, depth + 1, root);
  }
}

// Walks the published properties, then the ones the object defines itself, and appends everything
// to one flat list. Nested objects recurse into the same list with a longer prefix, while
// collections get separate lists per item. The first switch deals with events and objects; the
// second with plain values.
static void WriteProperties(TWriter* w, TWriter::Impl& d, TObject* obj, const AnsiString& prefix,
                            std::vector<TStreamProp>& out, int depth, TComponent* root) {
  // Depth starts at 0, so level 32 is still written and level 33 is silently left out.
  if (depth > kMaxNesting) return;
  for (PPropInfo p : GetPropList(obj->ClassType())) {
    if (!IsStoredProp(obj, p)) continue;
    AnsiString name = prefix + p->Name;
    TStreamValue v;
    switch (p->PropType->Kind) {
      case tkMethod:
        if (p->EventName) {
          // Events are stored as the handler's name; one without a name is skipped.
          AnsiString handler = p->EventName(obj);
          if (!handler.empty()) {
            v.Type = vaIdent;
            v.Str = handler;
            Add(out, name, std::move(v));
          }
        }
        continue;
      case tkClass: {
        TObject* o = p->GetObj ? p->GetObj(obj) : nullptr;
        if (!o) continue;
        if (o->InheritsFrom(TComponent::StaticClass())) {
          auto* c = static_cast<TComponent*>(o);
          // A subcomponent belonging to this object is written in place, property by property.
          // Other components are written as a reference, and only if the property can be assigned,
          // since a reader could not set it otherwise.
          if (c->ComponentStyle().Contains(csSubComponent) && static_cast<TObject*>(c->Owner()) == obj) {
            WriteProperties(w, d, c, name + ".", out, depth + 1, root);
          } else if (p->SetObj) {
            AnsiString path = ComponentPath(c, root);
            if (!path.empty()) {
              v.Type = vaIdent;
              v.Str = path;
              Add(out, name, std::move(v));
            }
          }
        } else if (o->InheritsFrom(TCollection::StaticClass())) {
          if (static_cast<TCollection*>(o)->Count() == 0) continue;  // empty is the default
          WriteItems(w, d, static_cast<TCollection*>(o), v, depth, root);
          Add(out, name, std::move(v));
        } else {
          // Other objects are expanded in place: property Size of an object in property Font
          // becomes "Font.Size".
          WriteProperties(w, d, o, name + ".", out, depth + 1, root);
        }
        continue;
      }
      default:
        break;
    }
    // Object properties never get here, so a read-only one still has its contents written, while a
    // read-only plain value is dropped.
    if (!p->CanWrite() || IsDefaultPropValue(obj, p)) continue;
    switch (p->PropType->Kind) {
      case tkInteger: case tkChar: case tkWChar: case tkEnumeration: case tkSet:
        if (!OrdValue(p, obj, v)) continue;
        break;
      case tkInt64:
        v.Type = vaInt64;
        v.Int = p->GetOrd(obj);
        break;
      case tkFloat:
        // The date test comes first, so a date type is written as a date whatever its float size.
        v.Type = p->PropType->IsDateTime ? vaDate : p->PropType->FloatType == ftSingle ? vaSingle : vaExtended;
        v.Float = p->GetFloat(obj);
        break;
      case tkString: case tkLString:
        v.Type = vaLString;
        v.Str = p->GetStr(obj);
        break;
      case tkWString:
        v.Type = vaWString;
        v.WStr = p->GetWStr(obj);
        break;
      default:
        continue;
    }
    Add(out, name, std::move(v));
  }
  // Properties the object streams itself; a string list's lines.
  if (obj->InheritsFrom(TStrings::StaticClass())) {
    auto* s = static_cast<TStrings*>(obj);
    if (s->Count() > 0) {
      TStreamValue v;
      v.Type = vaList;
      for (int i = 0; i < s->Count(); ++i) {
        TStreamValue e;
        e.Type = vaLString;
        e.Str = s->Strings(i);
        v.List.push_back(std::move(e));
      }
      // Added before DefineProperties runs, so that AlreadyWritten finds the name and drops a
      // second copy. With prefix "Lines." the name is "Lines.Strings"; an empty list adds nothing.
      Add(out, prefix + "Strings", std::move(v));
    }
  }
  if (obj->InheritsFrom(TPersistent::StaticClass())) {
    // A property's writer may call WriteCollection, which comes back here for each item and
    // changes both fields, so the outer values are put back afterwards.
    auto* savedTarget = d.DefineTarget;
    AnsiString savedPrefix = d.DefinePrefix;
    d.DefineTarget = &out;
    d.DefinePrefix = prefix;
    static_cast<TPersistent*>(obj)->DefineProperties(w);
    d.DefineTarget = savedTarget;
    d.DefinePrefix = savedPrefix;
  }
}

// The writing side of DefineProperties: the reading callback is ignored. WriteData calls the Write
// methods, which collect into Top, and the result is then attached to the current property list.
void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData || !d_->DefineTarget) return;
  if (AlreadyWritten(*d_->DefineTarget, d_->DefinePrefix + Name)) return;
  // A collection written inside WriteData can define properties of its own, so the half-built
  // outer value is set aside first.
  auto savedTop = std::move(d_->Top);
  auto savedStack = std::move(d_->Stack);
  d_->Top.clear();
  d_->Stack.assign(1, &d_->Top);
  WriteData(this);
  // A property holds one value, the first one pushed. Several values have to be wrapped in
  // WriteListBegin and WriteListEnd; if nothing was pushed, no property is added.
  if (!d_->Top.empty()) Add(*d_->DefineTarget, d_->DefinePrefix + Name, std::move(d_->Top.front()));
  // The buffers are moved, not copied, and Top returns to the same address, so the pointers in the
  // saved stack are right again.
  d_->Top = std::move(savedTop);
  d_->Stack = std::move(savedStack);
}

// Binary data bypasses the value stack: the callback fills a memory stream whose bytes become a
// single value.
void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData || !d_->DefineTarget) return;
  if (AlreadyWritten(*d_->DefineTarget, d_->DefinePrefix + Name)) return;
  TMemoryStream bytes;
  WriteData(&bytes);
  TStreamValue v;
  v.Type = vaBinary;
  v.Str.assign(static_cast<const char*>(bytes.Memory()), static_cast<std::size_t>(bytes.Size()));
  Add(*d_->DefineTarget, d_->DefinePrefix + Name, std::move(v));
}

namespace {
void Push(TWriter::Impl& d, TStreamValue v) {
  if (d.Stack.empty()) return;  // a value outside a defined property has nowhere to go
  d.Stack.back()->push_back(std::move(v));
}
}  // namespace

void TWriter::WriteListBegin() {
  if (d_->Stack.empty()) return;
  TStreamValue v;
  v.Type = vaList;
  d_->Stack.back()->push_back(std::move(v));
  // Values that follow go into the new list until WriteListEnd. The pointer is taken after the
  // push, because the push may move the elements.
  d_->Stack.push_back(&d_->Stack.back()->back().List);
}

void TWriter::WriteListEnd() {
  // The bottom entry stays, so a surplus end does not close the property itself.
  if (d_->Stack.size() > 1) d_->Stack.pop_back();
}

void TWriter::WriteString(const AnsiString& Value) {
  TStreamValue v;
  v.Type = vaLString;
  v.Str = Value;
  Push(*d_, std::move(v));
}

void TWriter::WriteWideString(const WideString& Value) {
  TStreamValue v;
  v.Type = vaWString;
  v.WStr = Value;
  Push(*d_, std::move(v));
}

void TWriter::WriteInteger(Int64 Value) {
  TStreamValue v;
  v.Type = vaInt64;
  v.Int = Value;
  Push(*d_, std::move(v));
}

void TWriter::WriteBoolean(bool Value) {
  TStreamValue v;
  v.Type = Value ? vaTrue : vaFalse;
  Push(*d_, std::move(v));
}

void TWriter::WriteFloat(Extended Value) {
  TStreamValue v;
  v.Type = vaExtended;
  v.Float = Value;
  Push(*d_, std::move(v));
}

void TWriter::WriteSingle(float Value) {
  TStreamValue v;
  v.Type = vaSingle;
  v.Float = Value;
  Push(*d_, std::move(v));
}

void TWriter::WriteDate(TDateTime Value) {
  TStreamValue v;
  v.Type = vaDate;
  v.Float = Value;
  Push(*d_, std::move(v));
}

// The words True, False and nil have value types of their own and must not be stored as
// identifiers. The comparison is case-sensitive.
void TWriter::WriteIdent(const AnsiString& Value) {
  TStreamValue v;
  if (Value == "True" || Value == "False") {
    v.Type = Value == "True" ? vaTrue : vaFalse;
  } else if (Value == "nil") {
    v.Type = vaNil;
  } else {
    v.Type = vaIdent;
    v.Str = Value;
  }
  Push(*d_, std::move(v));
}

void TWriter::WriteChar(char Value) { WriteString(AnsiString(1, Value)); }

// Nesting depth is counted from zero again here, and a null collection is written as an empty one.
void TWriter::WriteCollection(TCollection* Value) {
  TStreamValue v;
  if (Value) {
    WriteItems(this, *d_, Value, v, 0, root_);
  } else {
    v.Type = vaCollection;
  }
  Push(*d_, std::move(v));
}

// WriteData calls this for every child and this calls WriteData, so the two together recurse
// through the component tree.
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TWriter::WriteData(TComponent* Instance) {
  TStreamObject* o = d_->Current;
  if (!o) return;
  WriteProperties(this, *d_, Instance, AnsiString(), o->Props, 0, root_);
  // Children are gathered before any is written, so the walk does not run the writing code inside
  // GetChildren.
  std::vector<TComponent*> children;
  Instance->GetChildren([&](TComponent* c) { children.push_back(c); }, root_);
  for (TComponent* c : children) {
    o->Children.emplace_back();
    TStreamObject& child = o->Children.back();
    child.ClassName = c->ClassName();
    child.Name = c->Name();
    child.Line = 0;
    // The flag is cleared afterwards only if it was not already set, so an outer write in progress
    // keeps its state.
    bool wasWriting = c->ComponentState().Contains(csWriting);
    c->SetState(csWriting, true);
    d_->Current = &child;
    try {
      c->WriteState(this);
    } catch (...) {
      // Current must point back at the parent on both paths, or later children would be attached
      // to the wrong node.
      d_->Current = o;
      if (!wasWriting) c->SetState(csWriting, false);
      throw;
    }
    d_->Current = o;
    if (!wasWriting) c->SetState(csWriting, false);
  }
}

// Builds the whole tree in memory without touching the stream. A null root gives an empty object.
// The root is remembered because references and child enumeration are relative to it.
TStreamObject TWriter::BuildObject(TComponent* Root) {
  TStreamObject o;
  if (!Root) return o;
  root_ = Root;
  o.ClassName = Root->ClassName();
  o.Name = Root->Name();
  bool wasWriting = Root->ComponentState().Contains(csWriting);
  Root->SetState(csWriting, true);
  d_->Current = &o;
  try {
    Root->WriteState(this);
  } catch (...) {
    d_->Current = nullptr;
    if (!wasWriting) Root->SetState(csWriting, false);
    throw;
  }
  d_->Current = nullptr;
  if (!wasWriting) Root->SetState(csWriting, false);
  return o;
}

void TWriter::WriteRootComponent(TComponent* Root) {
  TStreamObject o = BuildObject(Root);
  if (text_) {
    AnsiString text = FormatTextObject(o);
    stream_->WriteBuffer(text.data(), static_cast<int>(text.size()));
  } else {
    WriteBinaryObject(stream_, o);
  }
}

void WriteComponent(TStream* Stream, TComponent* Instance) {
  TWriter w(Stream, false);
  w.WriteRootComponent(Instance);
}

void WriteComponentText(TStream* Stream, TComponent* Instance) {
  TWriter w(Stream, true);
  w.WriteRootComponent(Instance);
}

AnsiString ComponentToText(TComponent* Instance) {
  // No stream is needed, because BuildObject never uses it.
  TWriter w(nullptr, true);
  return FormatTextObject(w.BuildObject(Instance));
}
