/*
 * Plays clips through sources on a test World and checks what the recording backend noted and when
 * a source falls silent. Time is stepped by the fixture, so a clip's end is reached without
 * waiting for it. Clips made in code give exact lengths, while clips from the content folder serve
 * the tests of loading and of the mixer. The mixer test opens its own backend beside the one the
 * audio service uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioContent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::Resource;

// A clip made in code: `seconds` long at 1000 frames a second.
Resource<AudioClip> MadeClip(const std::string& name, double seconds) {
  // The length follows from the frame count, which the cast cuts to whole frames: 0.1 s becomes
  // 100 frames.
  return Resource<AudioClip>(name, std::make_shared<const AudioClip>(name, 1000, 1, static_cast<int64_t>(seconds * 1000)));
}

class AudioTest : public testkit::WorldFixture {
 protected:
  // Loading by name needs both steps: the registration of the audio types and a content root to
  // read from.
  void SetUp() override {
    platform::RegisterAudioContent(world().Service<platform::ComponentRegistry>(), world().Service<platform::Resources>());
    world().Service<platform::Resources>().SetContentRoot(HAKONIWA_CONTENT_DIR);
  }
  // Asks the service afresh on each call and dereferences the result unchecked, so the current
  // backend must be one that records.
  const platform::NullAudioBackend& Recorder() { return *world().Service<platform::Audio>().Recorder(); }
  AudioSource& Source() { return world().CreateObject("Speaker").AddComponent<AudioSource>(); }
};

TEST_F(AudioTest, ContentClipsLoadWithTheirLength) {
  auto& resources = world().Service<platform::Resources>();
  for (const char* name : {"sounds/Coin", "sounds/kill"}) {
    auto clip = resources.Load<AudioClip>(name);
    ASSERT_TRUE(clip) << clip.Message();
    EXPECT_EQ((*clip)->Name(), name);
    EXPECT_EQ((*clip)->SampleRate(), 22050);
    EXPECT_EQ((*clip)->Channels(), 1);
    EXPECT_GT((*clip)->Length(), 0.1);
    EXPECT_LT((*clip)->Length(), 1.0);
  }
  auto missing = resources.Load<AudioClip>("sounds/nothing");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Message().find("sounds/nothing"), std::string::npos) << missing.Message();
}

TEST(AudioClipTest, RefusesWhatIsNoWavFile) {
  // At 64 bytes the input is longer than a plain 44-byte WAV header, so it has to be refused for
  // its content. The empty input below covers the case with no header to read.
  std::vector<uint8_t> junk(64, 7);
  auto clip = AudioClip::FromWav(junk, "sounds/junk");
  ASSERT_FALSE(clip);
  EXPECT_NE(clip.Message().find("sounds/junk"), std::string::npos);
  EXPECT_FALSE(AudioClip::FromWav({}, "sounds/empty"));
}

TEST_F(AudioTest, PlayRecordsWhatWasHeardAndLastsTheClipOverItsPitch) {
  AudioSource& source = Source();
  source.SetClip(MadeClip("sounds/beep", 1.0));
  source.SetPitch(2.0f);
  source.SetVolume(0.5f);
  // Six frames at 60 a second let the World's clock reach 0.1 s, so the recorded time can be told
  // apart from a default of zero.
  Frames(6);  // 0.1 s in
  source.Play();
  ASSERT_EQ(Recorder().Played().size(), 1u);
  const platform::PlayRecord& r = Recorder().Played()[0];
  EXPECT_EQ(r.clip, "sounds/beep");
  EXPECT_FLOAT_EQ(r.pitch, 2.0f);
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_NEAR(r.time, 0.1, 1e-6);
  EXPECT_TRUE(source.IsPlaying());
  // At double pitch the 1 s clip lasts 0.5 s. The checks stand on both sides of that end, at 0.45
  // s and 0.55 s after Play.
  Seconds(0.45);
  EXPECT_TRUE(source.IsPlaying());
  Seconds(0.1);  // 1 s of clip at double speed is over after half a second
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, PlayCutsOffTheSourcesSoundButNotItsOneShots) {
  AudioSource& source = Source();
  source.SetClip(MadeClip("sounds/long", 10.0));
  source.Play();
  const auto shot = MadeClip("sounds/shot", 10.0);
  source.PlayOneShot(shot, 0.5f);
  source.Play();  // from the start again
  // The record keeps each start, including the one that was cut off, in the order of the calls.
  // The one-shot is therefore at index 1 and carries the volume it was given.
  EXPECT_EQ(Recorder().Played().size(), 3u);
  EXPECT_FLOAT_EQ(Recorder().Played()[1].volume, 0.5f);
  EXPECT_TRUE(source.IsPlaying());
  // Switching the source off silences everything it started.
  source.GetGameObject().SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
  AudioSource& source = Source();
  source.SetClip(MadeClip("sounds/hum", 0.1));
  source.SetLoop(true);
  source.Play();
  // Twenty times the clip's length, so only looping can keep the source playing.
  Seconds(2.0);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, PlayWithoutAClipWarnsAndPlaysNothing) {
  AudioSource& source = Source();
  source.Play();
  EXPECT_TRUE(Recorder().Played().empty());
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(log().Contains("has no clip to play"));
}

TEST_F(AudioTest, VoicesOfAReplacedBackendReadAsFinished) {
  AudioSource& source = Source();
  source.SetClip(MadeClip("sounds/long", 10.0));
  source.Play();
  // The clip still had ten seconds to run, but its voice belonged to the old backend, and the
  // source must not take it for one of the new backend's. A later Play starts on the new backend.
  world().Service<platform::Audio>().SetBackend(std::make_unique<platform::NullAudioBackend>());
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioTest, SourcesComeFromContentWithTheirFields) {
  auto& registry = world().Service<platform::ComponentRegistry>();
  const auto* type = registry.Find("AudioSource");
  ASSERT_NE(type, nullptr);
  // Fields are looked up by these exact names, so renaming one in the registration fails here.
  for (const char* field : {"clip", "pitch", "volume", "loop", "playOnAwake"}) {
    EXPECT_NE(type->FindField(field), nullptr) << field;
  }
}

// SDL_mixer, falling back to the dummy driver where the machine has no sound device: either
// way the mixer path opens and plays.
TEST_F(AudioTest, MixerBackendOpensAndPlaysEvenWithoutADevice) {
  auto mixer = platform::MixerAudioBackend::Open();
  ASSERT_TRUE(mixer) << mixer.Message();
  EXPECT_FALSE((*mixer)->Driver().empty());
  auto clip = world().Service<platform::Resources>().Load<AudioClip>("sounds/Coin");
  ASSERT_TRUE(clip);
  // The voice number is the handle for the later calls, and zero would mean that nothing started.
  // The same time, 0.0, is passed throughout, so the voice can end only through Stop.
  const uint64_t voice = (*mixer)->Play(clip->Shared(), {}, 0.0);
  EXPECT_NE(voice, 0u);
  EXPECT_TRUE((*mixer)->IsPlaying(voice, 0.0));
  (*mixer)->Stop(voice);
  EXPECT_FALSE((*mixer)->IsPlaying(voice, 0.0));
}

}  // namespace
