#pragma once
// Named pictures for mini-HTML: an IMG tag whose source has no ":" names a picture of the container
// that the grid or status bar hands to the renderer.
//
// Rules a user can check:
// - FindPicture compares names ignoring the case of the ASCII letters a-z only (a Cyrillic name must
//   match exactly) and answers the first item's picture with that name, or null.
// - Items own their pictures; writing an item's Picture, the Items collection or a whole item copies
//   (the caller keeps what it passed). Assigning anything but a picture item to an item raises
//   EInvalidCast.
// - The container streams its items with their Name, Tag and picture bytes ("Picture.Data").
#include <memory>

#include "platform/classes/Collection.h"
#include "widgets/drawing/HTMLPicture.h"

class TPictureItem : public TCollectionItem {
  RK4T_CLASS(TPictureItem, TCollectionItem)
 public:
  explicit TPictureItem(TCollection* Collection);
  ~TPictureItem() override;
  void Assign(const TPersistent* Source) override;

  THTMLPicture* GetPicture() const { return FPicture.get(); }
  void SetPicture(THTMLPicture* Value) { FPicture->Assign(Value); }
  AnsiString GetName() const { return FName; }
  void SetName(const AnsiString& Value) { FName = Value; }
  Integer GetTag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  AnsiString GetDisplayName() const override { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(Name);
  RK4T_PROPERTY(Tag).Default(0);

 private:
  std::unique_ptr<THTMLPicture> FPicture;
  AnsiString FName;
  Integer FTag = 0;
};

class TPictureCollection : public TOwnedCollection {
  RK4T_CLASS(TPictureCollection, TOwnedCollection)
 public:
  explicit TPictureCollection(TComponent* AOwner);
  TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }
  TPictureItem* Insert(int Index) { return static_cast<TPictureItem*>(TCollection::Insert(Index)); }
  TPictureItem* GetItem(int Index) const { return static_cast<TPictureItem*>(TCollection::Items(Index)); }
  TPictureItem* Items(int Index) const { return GetItem(Index); }
  void SetItem(int Index, const TPictureItem* Value) { TCollection::SetItem(Index, Value); }
  // Step on every item's picture; true when any of them moved to another frame.
  bool Animate();
};

class TPictureContainer : public TComponent {
  RK4T_CLASS(TPictureContainer, TComponent)
 public:
  explicit TPictureContainer(TComponent* AOwner);
  ~TPictureContainer() override;

  virtual THTMLPicture* FindPicture(std::string_view Name) const;

  TPictureCollection* GetItems() const { return FItems.get(); }
  TPictureCollection* Items() const { return FItems.get(); }
  void SetItems(TPictureCollection* Value) { FItems->Assign(Value); }
  // Major 1, minor 0, release 0, build 0: the major number in the top byte.
  int GetVersionNr() const;
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}

  RK4T_PROPERTY(Items);
  RK4T_PROPERTY(Version).Stored(false);

 private:
  std::unique_ptr<TPictureCollection> FItems;
};
