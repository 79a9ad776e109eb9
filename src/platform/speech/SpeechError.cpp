/*
 * speechErrorDescription maps speech codes to Chinese descriptions for display. Any code not
 * listed gets the unknown-error text.
 */
#include "platform/speech/SpeechError.h"

namespace platform {

std::string speechErrorDescription(int code) {
  switch (code) {
    case kSpeechOk: return "成功";
    case kSpeechEngineNotLoaded: return "语音引擎未加载";
    case kSpeechEmptyText: return "文本为空";
    case kSpeechTextTooLong: return "文本过长";
    case kSpeechInvalidText: return "文本编码无效";
    case kSpeechInvalidParam: return "参数无效";
    case kSpeechOfflineDataMissing: return "离线数据文件缺失";
    case kSpeechOfflineDataInvalid: return "离线数据文件无效";
    case kSpeechEngineInitFailed: return "语音引擎初始化失败";
    case kSpeechVoiceUnavailable: return "发音人不可用";
    case kSpeechSynthesisFailed: return "语音合成失败";
    case kSpeechOutputFailed: return "语音文件无法写入";
    // This covers any code outside the named constants, including negative ones.
    default: return "未知错误";
  }
}

}  // namespace platform
