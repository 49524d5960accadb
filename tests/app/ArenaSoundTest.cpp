// What a player hears in the arena, written to a WAV file: the arena match's script is played
// with the recording backend, and the file holds the coin sound from the frame of the first
// score on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "arena/playerControl.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WavRecordingBackend.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;
using platform::WavRecordingBackend;

// Notes the unscaled time of the frame in which the player's score first rises.
class FirstScoreWatch : public platform::Behaviour {
 public:
  // Negative means no score yet; the test relies on that to tell "never scored" from a score at
  // time zero.
  double firstScoreTime = -1.0;

 protected:
  void LateUpdate() override {
    // Latches the first rise: later points must not move the time.
    if (firstScoreTime >= 0.0) return;
    // Looked up anew each frame, because the player exists only while the arena does; until then
    // the pointer is null.
    const auto* player = GetWorld().FindObjectOfType<game::playerControl>();
    if (player && player->score > 0) firstScoreTime = GetWorld().GetTime().UnscaledTime();
  }
};

// The zero defaults double as the failure result: a file that cannot be read leaves the rate at 0,
// which the test's rate check rejects.
struct Wav {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<float> samples;  // interleaved, -1..1
};

// A canonical 44-byte-header PCM file, as the recording backend writes it.
Wav ReadWav(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE") return wav;
  // Joins two little-endian bytes. The cast to uint8_t comes first because a plain char may be
  // signed: 0x44, 0xAC must give 0xAC44 = 44100, with no sign bits spilling into the upper half.
  auto u16 = [&](size_t at) { return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
  wav.channels = u16(22);
  wav.rate = u16(24) | u16(26) << 16;
  wav.bits = u16(34);
  // The cast to int16_t brings the sign back, so 0xFFFF becomes -1 and not 65535. The bound at + 1
  // skips an odd last byte.
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) wav.samples.push_back(static_cast<int16_t>(u16(at)) / 32767.0f);
  return wav;
}

// Normalised correlation of `length` stereo frames of `a` from frame `at` with `b` from 0.
double Correlation(const std::vector<float>& a, int64_t at, const std::vector<float>& b, int64_t length) {
  // Dividing by both energies cancels volume: a copy of b at half strength still gives 1. Silence
  // on either side gives 0 and avoids a division by zero. The caller must make sure both ranges
  // lie inside their vectors.
  double ab = 0, aa = 0, bb = 0;
  for (int64_t i = 0; i < length * 2; ++i) {
    const double x = a[static_cast<size_t>(at * 2 + i)], y = b[static_cast<size_t>(i)];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// Mean absolute sample over both channels, with positions counted in stereo frames; the range must
// be non-empty and inside the vector.
double Loudness(const std::vector<float>& a, int64_t from, int64_t frames) {
  double sum = 0;
  for (int64_t i = from * 2; i < (from + frames) * 2; ++i) sum += std::abs(a[static_cast<size_t>(i)]);
  return sum / static_cast<double>(frames * 2);
}

TEST(ArenaSound, TheMatchWavHoldsTheCoinSoundFromTheFrameOfTheFirstScore) {
  platform::World world;
  ASSERT_TRUE(app::PrepareWorld(world, HAKONIWA_CONTENT_DIR));
  world.Service<app::FrameClock>();
  // The recorder runs on the same unscaled time that FirstScoreWatch notes, so a noted time can be
  // turned directly into a position in the file.
  auto recording = std::make_unique<WavRecordingBackend>(nullptr, [&world] { return world.GetTime().UnscaledTime(); });
  // Kept before the move below: ownership passes to the audio service, but the object stays where
  // it is, and WriteWav is needed later.
  WavRecordingBackend& wavBackend = *recording;
  world.Service<platform::Audio>().SetBackend(std::move(recording));
  ASSERT_NE(world.Service<platform::Audio>().Recorder(), nullptr) << "the recorder is still there underneath";
  platform::GameObject& watcher = world.CreateObject("Watch");
  // The arena script's scene is loaded after this, so the watcher has to outlive scene changes.
  world.DontDestroyOnLoad(watcher);
  auto& watch = watcher.AddComponent<FirstScoreWatch>();

  auto script = app::LoadPlayScript(std::string(HAKONIWA_CONTENT_DIR) + "/plays/arena-match.json");
  ASSERT_TRUE(script) << script.Message();
  ASSERT_TRUE(world.LoadSceneNow(script->scene));
  auto played = app::RunPlayScript(world, *script);
  ASSERT_TRUE(played) << played.Message();
  ASSERT_GE(watch.firstScoreTime, 0.0) << "the player scored";

  // The process id keeps test processes running at the same time from writing to one file.
  const fs::path file = fs::temp_directory_path() / ("hakoniwa-arena-" + std::to_string(::getpid()) + ".wav");
  ASSERT_TRUE(wavBackend.WriteWav(file));
  const Wav wav = ReadWav(file);
  fs::remove(file);
  ASSERT_EQ(wav.rate, WavRecordingBackend::kSampleRate);
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.bits, 16);
  // Samples / 2 channels / rate gives seconds.
  EXPECT_NEAR(static_cast<double>(wav.samples.size()) / 2 / wav.rate, world.GetTime().UnscaledTime(), 0.05)
      << "the file lasts as long as the run";

  // The coin alone, as the backend mixes it, to compare with.
  auto coin = world.Service<platform::Resources>().Load<platform::AudioClip>("sounds/Coin");
  ASSERT_TRUE(coin) << coin.Message();
  // A hand-driven clock: the coin is played at 0, then the time jumps to the clip's end so that
  // the mix covers the whole sound.
  double now = 0.0;
  WavRecordingBackend reference(nullptr, [&now] { return now; });
  reference.Play(coin->Shared(), {}, 0.0);
  now = (*coin)->Length();
  const std::vector<float> alone = reference.Mix();
  const int64_t length = static_cast<int64_t>(alone.size()) / 2;
  // Guards the comparison below: over an empty or tiny clip a correlation would prove little.
  ASSERT_GT(length, 1000);

  const int64_t at = std::llround(watch.firstScoreTime * wav.rate);
  // Audio frames in one video frame; a rate of 48000 would give 800.
  const int64_t frame = wav.rate / 60;
  // Correlation does not check bounds, so the whole coin must fit behind the start position.
  ASSERT_LE(at + length, static_cast<int64_t>(wav.samples.size()) / 2);
  EXPECT_GT(Correlation(wav.samples, at, alone, length), 0.95) << "the coin sound starts in that frame";
  // Six video frames are a tenth of a second; silence there rules out a sound that started early.
  EXPECT_LT(Loudness(wav.samples, at - 6 * frame, 6 * frame), 1e-4) << "and nothing sounded just before it";
  // Needed beside the correlation, which ignores volume and would accept a barely audible copy.
  EXPECT_GT(Loudness(wav.samples, at, frame), 1e-3);
}

}  // namespace
