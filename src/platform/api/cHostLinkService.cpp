/*
 * Holds the link's destructor and the check of a message's limits.
 */
#include "platform/api/cHostLinkService.h"

cHostLinkService::~cHostLinkService() = default;

eHostSend cHostLinkService::CheckMessage(const cString& key, int32_t length) {
  // A key of 63 bytes passes, one of 64 does not.
  if (key.GetTextLength() > kHostMaxKey) return eHostSend::KeyTooLong;
  if (length < 0 || length > kHostMaxPayload) return eHostSend::PayloadTooLarge;
  return eHostSend::Sent;
}
