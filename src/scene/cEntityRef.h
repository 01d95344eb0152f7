#pragma once
// A pointer from one entity to another that cannot dangle: the body it points
// at keeps a list of the references to it and empties every one of them as
// it goes (its destruction, or its removal from the world). Each reference is
// one link of that list, so setting, clearing and dropping take no
// allocation.
//
// A reference lives where it is made: in a field or in a record of its own
// allocation, never in a container that moves its elements as bytes (cArray),
// since the body's list points at the reference itself.

#include "base/Memory.h"

class cBody;

// The untyped part: one link of a body's list of references.
class cEntityLink {
 public:
  cEntityLink() = default;
  cEntityLink(const cEntityLink& other) { Attach(other.m_Body); }
  cEntityLink& operator=(const cEntityLink& other) {
    if (this != &other) Attach(other.m_Body);
    return *this;
  }
  ~cEntityLink() { Detach(); }

  cBody* GetBody() const { return m_Body; }
  void Clear() { Detach(); }

 protected:
  // Points the link at the body (null clears it), leaving the old body's list.
  void Attach(cBody* body);

 private:
  friend class cBody;
  void Detach();

  cBody* m_Body = nullptr;
  cEntityLink* m_Prev = nullptr;
  cEntityLink* m_Next = nullptr;
};

// A reference to a body of the given class. It reads as a plain pointer of
// that class: null once the body is gone.
template <typename tBody = cBody>
class cEntityRef : public cEntityLink {
 public:
  cEntityRef() = default;
  cEntityRef(tBody* body) { Set(body); }  // NOLINT: reads like the pointer it replaces
  cEntityRef& operator=(tBody* body) {
    Set(body);
    return *this;
  }

  tBody* Get() const { return static_cast<tBody*>(GetBody()); }
  operator tBody*() const { return Get(); }  // NOLINT
  tBody* operator->() const { return Get(); }

 private:
  void Set(tBody* body) { Attach(static_cast<cBody*>(body)); }
};
