/*
 * Defines the virtual destructor through which a voice's owner deletes the concrete voice.
 */
#include "platform/api/cAudioVoice.h"

cAudioVoice::~cAudioVoice() = default;
