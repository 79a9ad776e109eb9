#pragma once

#include <string>

namespace platform {

// The speech synthesiser's result codes: 0 accepted, anything else refused or
// failed. `speak` answers with one at once; a failure that shows only while
// synthesising reaches the delegate's error callback with its code.
enum SpeechErrorCode : int {
  kSpeechOk = 0,
  kSpeechEngineNotLoaded = 1,
  kSpeechEmptyText = 2,
  kSpeechTextTooLong = 3,
  kSpeechInvalidText = 4,
  kSpeechInvalidParam = 5,
  kSpeechOfflineDataMissing = 6,
  kSpeechOfflineDataInvalid = 7,
  kSpeechEngineInitFailed = 8,
  kSpeechVoiceUnavailable = 9,
  kSpeechSynthesisFailed = 10,
  kSpeechOutputFailed = 11,
};

// A failure as the delegate receives it.
struct SpeechError {
  int code = kSpeechOk;
  std::string description;
};

// The synthesiser's description of a code (unknown codes included).
std::string speechErrorDescription(int code);

}  // namespace platform
