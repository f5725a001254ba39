/*
 * Copies test objects, streams data that no declared property covers, and keeps links between
 * components valid. A buddy link is cleared through Notification when the buddy goes. A control
 * and its parent's child list change together in SetParent, which loading also goes through.
 */
#include "TestComponents.h"

#include <algorithm>

std::vector<std::string>& TestLog() {
  // Built on first use, so a caller in another translation unit finds a constructed vector even
  // during start-up.
  static std::vector<std::string> log;
  return log;
}

void TTestFont::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TTestFont*>(Source)) {
    name_ = f->name_;
    size_ = f->size_;
    color_ = f->color_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TTestPicture::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream* s) {
        // The string gets its full size first, because ReadBuffer writes into storage that must
        // already exist.
        Bytes.assign(static_cast<std::size_t>(s->Size()), '\0');
        if (!Bytes.empty()) s->ReadBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
      },
      [this](TStream* s) { s->WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size())); }, !Bytes.empty());
  Filer->DefineProperty(
      "Tags",
      [this](TReader* r) {
        // Reading replaces the old pairs. Each pair is a list inside the list, so (a, 1), (b, 2)
        // is read as ((a 1) (b 2)), and the inner end must be consumed before EndOfList can speak
        // for the outer list.
        Tags.clear();
        r->ReadListBegin();
        while (!r->EndOfList()) {
          r->ReadListBegin();
          AnsiString name = r->ReadString();
          Int64 value = r->ReadInteger();
          r->ReadListEnd();
          Tags.emplace_back(name, value);
        }
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (const auto& [name, value] : Tags) {
          w->WriteListBegin();
          w->WriteString(name);
          w->WriteInteger(value);
          w->WriteListEnd();
        }
        w->WriteListEnd();
      },
      !Tags.empty());
}

void TTestItem::Assign(const TPersistent* Source) {
  if (auto* i = dynamic_cast<const TTestItem*>(Source)) {
    caption_ = i->caption_;
    width_ = i->width_;
    return;
  }
  TCollectionItem::Assign(Source);
}

TTestWidget::TTestWidget(TComponent* AOwner)
    : TComponent(AOwner),
      font_(new TTestFont),
      lines_(new TStringList),
      picture_(new TTestPicture),
      items_(new TTestItems(this)) {}

TTestWidget::~TTestWidget() {
  delete items_;
  delete picture_;
  delete lines_;
  delete font_;
}

void TTestWidget::SetBuddy(TTestWidget* v) {
  if (buddy_ == v) return;
  // The request to the old buddy is withdrawn while buddy_ still points at it.
  if (buddy_) buddy_->RemoveFreeNotification(this);
  buddy_ = v;
  if (buddy_) buddy_->FreeNotification(this);
}

void TTestWidget::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == buddy_) buddy_ = nullptr;
}

void TTestWidget::Loaded() {
  TComponent::Loaded();
  TestLog().push_back("Loaded " + Name() + (ComponentState().Contains(csLoading) ? " loading" : ""));
}

TTestControl::~TTestControl() {
  // Children go first, while this parent is whole; then leave the own parent.
  while (!controls_.empty()) delete controls_.back();
  SetParent(nullptr);
}

void TTestControl::SetParent(TTestControl* p) {
  if (parent_ == p) return;
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = p;
  if (parent_) parent_->controls_.push_back(this);
}

void TTestControl::SetParentComponent(TComponent* Value) { SetParent(dynamic_cast<TTestControl*>(Value)); }

void TTestControl::ReadState(TReader* Reader) {
  // The parent is set before the properties are read. The second test keeps a control from
  // becoming its own child.
  if (Reader->Parent() && Reader->Parent() != this) SetParentComponent(Reader->Parent());
  TTestWidget::ReadState(Reader);
}

void TTestControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TTestControl* c : controls_)
    if (c->Owner() == Root) Proc(c);
  // The root also hands out what it owns without a parent, such as a timer. Components with a
  // parent are left to that parent, so they do not come twice.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
}

RK4T_PUBLISHED(TTestFont)
RK4T_PUBLISHED(TTestPicture)
RK4T_PUBLISHED(TTestItem)
RK4T_PUBLISHED(TTestItems)
RK4T_PUBLISHED(TTestWidget)
RK4T_PUBLISHED(TTestControl)
RK4T_PUBLISHED(TTestForm)
