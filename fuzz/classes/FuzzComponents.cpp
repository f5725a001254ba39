/*
 * Feeds fuzz input to the component reader, as text or binary, and checks that whatever it accepts
 * survives being written and read again. The widget and its parts give the reader properties of
 * several kinds to fill: binary data, a collection, a link to another component. A broken
 * expectation traps, so the fuzzer records it as a crash.
 */
#include "FuzzComponents.h"

void TFuzzBytes::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Bytes",
      [this](TStream* s) {
        // Sized from the stream first, so old contents are replaced even when the new data is
        // empty.
        Bytes.assign(static_cast<std::size_t>(s->Size()), '\0');
        if (!Bytes.empty()) s->ReadBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
      },
      [this](TStream* s) { s->WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size())); }, !Bytes.empty());
}

TFuzzWidget::TFuzzWidget(TComponent* AOwner)
    : TComponent(AOwner),
      font_(new TFuzzFont),
      lines_(new TStringList),
      data_(new TFuzzBytes),
      items_(new TOwnedCollection(this, TFuzzItem::StaticClass())) {}

TFuzzWidget::~TFuzzWidget() {
  delete items_;
  delete data_;
  delete lines_;
  delete font_;
}

// The peer is not owned. Leaving the old one before joining the new keeps notifications matched to
// peer_, and null simply unlinks.
void TFuzzWidget::SetPeer(TFuzzWidget* v) {
  if (peer_) peer_->RemoveFreeNotification(this);
  peer_ = v;
  if (peer_) peer_->FreeNotification(this);
}

void TFuzzWidget::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this, peer_ would point at a destroyed component.
  if (Operation == opRemove && AComponent == peer_) peer_ = nullptr;
}

void FuzzRead(const uint8_t* Data, size_t Size, bool Text) {
  static const bool registered = [] {
    RegisterClasses<TFuzzWidget, TFuzzForm>();
    return true;
  }();
  (void)registered;
  TStringStream in(AnsiString(reinterpret_cast<const char*>(Data), Size));
  TFuzzForm form(nullptr);
  try {
    if (Text)
      ReadComponentText(&in, &form);
    else
      ReadComponent(&in, &form);
  } catch (const Exception&) {
    // Refused input leaves the form without components.
    if (form.ComponentCount() != 0 || form.Button1) __builtin_trap();
    return;
  }
  // What was read writes back, and the written text reads again.
  AnsiString text = ComponentToText(&form);
  // Written to exercise the binary writer; the result is not read back.
  TMemoryStream binary;
  try {
    WriteComponent(&binary, &form);
  } catch (const EWriteError&) {
    // A name longer than the binary form's 255 bytes.
  }
  TFuzzForm again(nullptr);
  // Outside any try block: text the writer produced must be readable, so an exception here ends
  // the run.
  TextToComponent(text, &again);
  if (ComponentToText(&again) != text) __builtin_trap();
}

RK4T_PUBLISHED(TFuzzFont)
RK4T_PUBLISHED(TFuzzBytes)
RK4T_PUBLISHED(TFuzzItem)
RK4T_PUBLISHED(TFuzzWidget)
RK4T_PUBLISHED(TFuzzForm)
