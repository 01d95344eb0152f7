/*
 * Splices a reference into and out of its body's doubly linked list in constant time.
 */
#include "scene/cEntityRef.h"

#include "scene/cBody.h"

void cEntityLink::Attach(cBody* body) {
  if (body == m_Body) return;
  Detach();
  if (!body) return;
  m_Body = body;
  m_Next = body->m_Referrers;
  if (m_Next) m_Next->m_Prev = this;
  body->m_Referrers = this;
}

void cEntityLink::Detach() {
  if (!m_Body) return;
  // Without a previous link this one is the list's head.
  if (m_Prev)
    m_Prev->m_Next = m_Next;
  else
    m_Body->m_Referrers = m_Next;
  if (m_Next) m_Next->m_Prev = m_Prev;
  m_Body = nullptr;
  m_Prev = m_Next = nullptr;
}
