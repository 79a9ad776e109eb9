/*
 * Checks how the shared audio output is chosen from the BUSRIDER_AUDIO setting, and that a device
 * that cannot be opened reports once on stderr and never on the app console. TearDown clears the
 * shared output so the next test chooses afresh.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/Config.h"
#include "platform/sound/AlsaAudioOutput.h"
#include "platform/sound/AudioOutput.h"

using namespace platform;

class AudioOutputTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    AudioOutput::setShared(nullptr);
    AppTest::TearDown();
  }
  static Pcm beep() {
    Pcm pcm;
    pcm.samples.assign(2205, 0);  // silence: nothing is heard even where a device exists
    return pcm;
  }
};

TEST_F(AudioOutputTest, SettingOffChoosesSilenceOtherwiseTheDevice) {
  // Clearing the shared output first makes shared() read the setting again instead of returning an
  // earlier choice.
  AudioOutput::setShared(nullptr);
  Config::instance().set("BUSRIDER_AUDIO", "off");
  EXPECT_TRUE(std::dynamic_pointer_cast<NullAudioOutput>(AudioOutput::shared()));
  EXPECT_EQ(AudioOutput::shared(), AudioOutput::shared()) << "chosen once";

  AudioOutput::setShared(nullptr);
  Config::instance().set("BUSRIDER_AUDIO", "auto");
  EXPECT_TRUE(std::dynamic_pointer_cast<AlsaAudioOutput>(AudioOutput::shared()));
}

TEST_F(AudioOutputTest, AMissingDeviceGivesOneClearLineAndNothingElse) {
  testing::internal::CaptureStderr();
  {
    // No such device exists, so every play fails to open it.
    AlsaAudioOutput output("busrider_no_such_device");
    for (int i = 0; i < 5; ++i) {
      output.play(beep());
      // Waiting after the second play lets the failure be reported before later plays arrive;
      // those later plays must still add no further lines.
      if (i == 1) waitForThreads();
    }
    waitForThreads();
    EXPECT_FALSE(output.available());
    output.play(Pcm{});  // an empty clip never reaches the device
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // Exactly one newline on stderr, however many plays failed.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("audio: no sound device"), std::string::npos) << err;
  EXPECT_TRUE(console_->lines().empty());
}
