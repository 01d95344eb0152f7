#pragma once
// The single-instance probe. The first instance takes a per-user name (the
// game window's class); a later one finds the name taken, asks the holder to
// come to the front, and is told to quit. The holder reads those requests as
// pokes.

#include <cstdint>

#include "base/Memory.h"
#include "base/cString.h"

enum class eInstanceClaim : uint8_t {
  First,    // this process holds the name now
  Another,  // a live instance holds it and has been poked
  Failed,   // the probe itself could not be made; the caller goes on alone
};

class cInstanceService : public cAllocated {
 public:
  cInstanceService() = default;
  cInstanceService(const cInstanceService&) = delete;
  cInstanceService& operator=(const cInstanceService&) = delete;
  virtual ~cInstanceService();

  // Takes the name, or pokes the instance that holds it. Claiming a name this
  // process already holds gives First again. A name left behind by an
  // instance that crashed does not count as held.
  virtual eInstanceClaim Claim(const cString& name) = 0;
  // Pokes that arrived since the last call; never waits. Main thread.
  virtual int32_t PollPokes() = 0;
  // Gives the name up, so that a later process becomes the first; nothing
  // while none is held. The destructor of a backend does it too.
  virtual void Release() = 0;
};
