#pragma once
// The readers of the frames a networked scale sends back to the windows of
// one scale, for their record conversations: the PLU reply "16" of the
// item receive, whole at its ETX, and the version reply "99", whole one
// byte after its ETX. Each frame is STX, the length field, the command, the
// data and the scale's check, its ETX where the length field puts it; the
// check is not part of the test (the scales write it in forms of their
// own). The speed key block "35" has its own reader (SpeedKeyBlockFrame).
//
// Pure: bytes in, verdict out (conversation::NetworkFrameReader).
#include "protocol/RecordConversation.h"

conversation::FrameReader PluReplyReader();
conversation::FrameReader VersionReplyReader();
