/*
 * Forwards to a standard recursive mutex, which keeps the count of nested entries.
 */
#include "platform/api/cLock.h"

void cLock::Enter() { m_Mutex.lock(); }
bool cLock::TryEnter() { return m_Mutex.try_lock(); }
void cLock::Leave() { m_Mutex.unlock(); }
