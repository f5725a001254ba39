#pragma once
// What a menu toolbar needs of a form with MDI children: the active child, its border icons and
// window state. Our window system has no MDI: a plain form is no host and so has no active child;
// a form that hosts children answers through this interface.
#include "platform/forms/Forms.h"

class IMDIChild {
 public:
  virtual TBorderIcons ChildBorderIcons() const = 0;
  virtual TWindowState ChildWindowState() const = 0;
  virtual void SetChildWindowState(TWindowState Value) = 0;
  virtual void CloseChild() = 0;

 protected:
  ~IMDIChild() = default;
};

class IMDIHost {
 public:
  // The active child, none when there is none.
  virtual IMDIChild* ActiveMDIChild() = 0;

 protected:
  ~IMDIHost() = default;
};
