#pragma once
// Component streaming. A component tree is written and read in two forms of one content:
//  - the text form resource: "object Name: TClass" ... "end", properties "Name = value", nested
//    objects, "item" ... "end" collections, 'strings' with #nnn escapes, [sets], {hex}, identifiers;
//  - the compact binary form: signature "TPF0", then per object its class name, name, typed
//    property values and children, each list closed by a zero byte.
// Values equal to their default are not written. Reading creates the components with their owner
// and parent, binds the root's fields by name and its events by handler name, resolves references
// once the tree is read and calls Loaded on every read component in creation order. Bad input
// raises EReadError ("... on line N" for the text form) and leaves no half-built component.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/rtl/Streams.h"

enum TValueType {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
  vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
  vaInt64, vaUTF8String
};

// Flags of a streamed object header.
enum TFilerFlag { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// The content of a stream, independent of its form.
struct TStreamItem;
struct TStreamValue {
  TValueType Type = vaNull;
  Int64 Int = 0;          // integers; currency scaled by 10000
  Extended Float = 0;     // extended, single, date
  AnsiString Str;         // 8-bit strings, identifiers, binary bytes
  WideString WStr;        // wide strings
  std::vector<TStreamValue> List;     // vaList
  std::vector<AnsiString> SetItems;   // vaSet
  std::vector<TStreamItem> Items;     // vaCollection
  int Line = 0;           // text form: the line of the value, 0 for the binary form
};
struct TStreamProp {
  AnsiString Name;
  TStreamValue Value;
  int Line = 0;
};
struct TStreamItem {
  std::vector<TStreamProp> Props;
  int Line = 0;
};
struct TStreamObject {
  int Flags = 0;
  Int64 ChildPos = 0;
  AnsiString ClassName;
  AnsiString Name;
  std::vector<TStreamProp> Props;
  std::vector<TStreamObject> Children;
  int Line = 0;
};

// The two forms. Parsing reads exactly one object (after the signature for the binary form) and
// leaves the stream just behind it.
void ReadBinaryObject(TStream* Stream, TStreamObject& Out);   // expects "TPF0"
void WriteBinaryObject(TStream* Stream, const TStreamObject& Obj);  // writes "TPF0"
// A text starting with the UTF-8 byte order mark is taken as UTF-8 and converted to the code page.
void ParseTextObject(std::string_view Text, TStreamObject& Out);
void ParseTextObject(TStream* Stream, TStreamObject& Out);     // reads the rest of the stream
AnsiString FormatTextObject(const TStreamObject& Obj);

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
  RK4T_CLASS(TFiler, TObject)
 public:
  // Streams a property that the registry cannot describe: ReadData reads its values, WriteData
  // writes them when HasData is true.
  virtual void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // The same for raw bytes ("Data" of a picture): the procs read or write a stream of the bytes.
  virtual void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;
  TComponent* Root() const { return root_; }
  TComponent* LookupRoot() const { return root_; }
  // Inherited forms compare with an ancestor; this system writes whole objects, so there is none.
  TPersistent* Ancestor() const { return nullptr; }

 protected:
  TComponent* root_ = nullptr;
};

class TReader : public TFiler {
  RK4T_CLASS(TReader, TFiler)
 public:
  // Text selects the text form; otherwise the binary form.
  explicit TReader(TStream* Stream, bool Text = false);
  ~TReader() override;

  // Reads one object into Root, or into a new component of the streamed class (owned by AOwner)
  // when Root is null. Returns the root.
  TComponent* ReadRootComponent(TComponent* Root, TComponent* AOwner = nullptr);
  // Reads already parsed objects into Root in turn: the first as usual, the later ones (an
  // inherited form's own resource) finding the components the earlier ones made.
  TComponent* ReadRootObjects(const std::vector<TStreamObject>& Objects, TComponent* Root, TComponent* AOwner);

  // Called by TComponent::ReadState: reads the instance's properties and children.
  void ReadData(TComponent* Instance);
  TComponent* Owner() const { return owner_; }
  // The component that children being read are placed in (the forms layer's parent control).
  TComponent* Parent() const { return parent_; }

  // Values for DefineProperty readers.
  TValueType NextValue() const;
  TValueType ReadValue();
  bool EndOfList() const;
  void ReadListBegin();
  void ReadListEnd();
  AnsiString ReadString();
  WideString ReadWideString();
  Int64 ReadInteger();
  Int64 ReadInt64() { return ReadInteger(); }
  bool ReadBoolean();
  Extended ReadFloat();
  TDateTime ReadDate();
  AnsiString ReadIdent();
  char ReadChar();
  void ReadCollection(TCollection* Collection);

  void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

 public:
  struct Impl;  // reading state, private to the reader's source

 private:
  std::unique_ptr<Impl> d_;
  TStream* stream_;
  bool text_;
  TComponent* owner_ = nullptr;
  TComponent* parent_ = nullptr;
};

class TWriter : public TFiler {
  RK4T_CLASS(TWriter, TFiler)
 public:
  explicit TWriter(TStream* Stream, bool Text = false);
  ~TWriter() override;

  // Writes Root and its children in the writer's form.
  void WriteRootComponent(TComponent* Root);
  void WriteDescendent(TComponent* Root, TComponent*) { WriteRootComponent(Root); }
  // The content as it would be written.
  TStreamObject BuildObject(TComponent* Root);
  // Called by TComponent::WriteState: the instance's properties and children.
  void WriteData(TComponent* Instance);

  // Values for DefineProperty writers.
  void WriteListBegin();
  void WriteListEnd();
  void WriteString(const AnsiString& Value);
  void WriteWideString(const WideString& Value);
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteFloat(Extended Value);
  void WriteSingle(float Value);
  void WriteDate(TDateTime Value);
  void WriteIdent(const AnsiString& Value);
  void WriteChar(char Value);
  void WriteCollection(TCollection* Value);

  void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

 public:
  struct Impl;  // writing state, private to the writer's source

 private:
  std::unique_ptr<Impl> d_;
  TStream* stream_;
  bool text_;
};

// The binary form ("TPF0") on a stream, as the class library's stream methods.
void WriteComponent(TStream* Stream, TComponent* Instance);
TComponent* ReadComponent(TStream* Stream, TComponent* Instance, TComponent* AOwner = nullptr);
// The text form.
void WriteComponentText(TStream* Stream, TComponent* Instance);
TComponent* ReadComponentText(TStream* Stream, TComponent* Instance, TComponent* AOwner = nullptr);
AnsiString ComponentToText(TComponent* Instance);
TComponent* TextToComponent(std::string_view Text, TComponent* Instance, TComponent* AOwner = nullptr);

// Conversion between the forms; Input is read from its position to the end of one object.
void ObjectTextToBinary(TStream* Input, TStream* Output);
void ObjectBinaryToText(TStream* Input, TStream* Output);

// Components of other roots that references may name ("Form2.Button1"): procedures that find a
// root by name, consulted in registration order.
using TFindGlobalComponent = std::function<TComponent*(const AnsiString& Name)>;
int RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(int Id);
TComponent* FindGlobalComponent(const AnsiString& Name);

// ---- form resources ------------------------------------------------------------------------------

// Reads the form resource of each class from below RootAncestor down to Instance's class (a
// resource of type RCDATA named after the class, text or binary form) into Instance. False when
// no class in the chain has a resource.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);
// Reads the resource ResName into Instance (or a new component when Instance is null).
TComponent* ReadComponentRes(std::string_view ResName, TComponent* Instance, TComponent* AOwner = nullptr);
