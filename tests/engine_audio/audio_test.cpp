/*
 * Runs sounds through the process-wide SDL mixer on the dummy driver, so they start, overlap and
 * stop without reaching a real device. A typical device test opens the fixture's Audio, builds an
 * AudioClip from generated samples or a file, plays it through a SoundSource, and checks the
 * outcome with SDL_mixer's own Mix_Playing and Mix_Volume. The mixer channels and the log outlive
 * a single test, so the fixture empties the log before each test and closes the device after it.
 * The resampling and sample-keeping tests run without that fixture, since they need no device.
 */
#include "engine/audio/audio.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/audio/sound_synth.hpp"
#include "engine/log/log.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

// CTest sets the dummy driver; this keeps a direct run of the program off the real device too.
const bool kDummyDriver = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Taking the lines also empties the log, so a second call reports only what was logged since the
// first. Lines are not filtered by level: whatever was logged counts.
std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (std::string& line : Log::takeLines()) out.push_back(std::move(line));
    return out;
}

// Three seconds is long enough for a check right after play() to find the sound still running,
// even at pitch 1.35, where it lasts about 2.2 s.
std::shared_ptr<AudioClip> longTone() {
    return AudioClip::fromSamples(
        SoundSynth::tone(SoundSynth::Waveform::Sine, 440.f, 3.f, SoundSynth::Envelope{}, 0.5f),
        "tone");
}

// A 16-bit mono PCM WAV file of `frames` samples at `rate`.
void writeWav(const fs::path& path, uint32_t rate, uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    // The integers are written as they lie in memory, so the file is valid WAV only on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus two per
    // sample, so 22050 frames give 44136.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // The ramp peaks at 99 * 300 = 29700, inside the signed 16-bit range, so no sample wraps to a
    // negative value.
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 100) * 300));
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("qm_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Log::takeLines();
    }
    void TearDown() override {
        // By now the test body's sources and clips are gone. The test may have closed the device
        // itself, which is fine because close() can be repeated.
        audio_.close();
        fs::remove_all(dir_);
    }
    Audio audio_;
    fs::path dir_;
};

TEST_F(AudioTest, OpensTheDummyDeviceWithEnoughChannels) {
    ASSERT_TRUE(kDummyDriver);
    ASSERT_TRUE(audio_.open());
    EXPECT_TRUE(audio_.open());  // a second open is harmless
    EXPECT_EQ(Audio::current(), &audio_);
    EXPECT_EQ(Audio::format().frequency, Audio::kFrequency);
    EXPECT_EQ(Audio::format().channels, Audio::kOutputChannels);
    // Passing -1 asks for the channel count without changing it.
    EXPECT_GE(Mix_AllocateChannels(-1), Audio::kMixChannels);

    Audio other;
    EXPECT_FALSE(other.open());  // the mixer is process-wide
    audio_.close();
    EXPECT_EQ(Audio::current(), nullptr);
    EXPECT_FALSE(audio_.isOpen());
    audio_.close();
}

TEST_F(AudioTest, PlayingStartsAndStopsTheSound) {
    ASSERT_TRUE(audio_.open());
    SoundSource source(longTone());
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, RestartingStopsTheSoundFirst) {
    ASSERT_TRUE(audio_.open());
    SoundSource source(longTone());
    source.setPitch(1.07f);
    for (int i = 0; i < 5; ++i) {
        // Plays at 1.07, 1.14, 1.21, 1.28 and 1.35, which makes the five cached chunks expected
        // below. The last setPitch, to 1.42, is never played and so must not add a sixth.
        source.play();
        source.setPitch(source.pitch() + 0.07f);
    }
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(source.clip()->cachedChunkCount(), 5u);
}

TEST_F(AudioTest, SourcesOfOneClipPlayTogetherAndStopAlone) {
    ASSERT_TRUE(audio_.open());
    auto clip = longTone();
    SoundSource a(clip), b(clip);
    a.play();
    b.play();
    EXPECT_EQ(Mix_Playing(-1), 2);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
}

TEST_F(AudioTest, AnEndedSoundDoesNotClaimItsChannelsNextSound) {
    ASSERT_TRUE(audio_.open());
    auto clip = longTone();
    SoundSource first(clip), second(clip);
    first.play();
    // Halting behind the source's back leaves it remembering a channel it no longer owns.
    Mix_HaltChannel(-1);  // as if the sound had ended
    second.play();        // takes the same channel with the same clip
    EXPECT_FALSE(first.isPlaying());
    first.stop();
    first.setVolume(0.f);
    EXPECT_TRUE(second.isPlaying());
    // Both plays take channel 0, the first free one. Full volume here shows that
    // first.setVolume(0.f) did not mute the sound that now holds the channel.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

TEST_F(AudioTest, VolumeIsClampedAndReachesTheChannel) {
    ASSERT_TRUE(audio_.open());
    SoundSource source(longTone());
    source.setVolume(0.6f);
    source.play();
    int channel = -1;
    // Only one sound is playing, so the one busy channel must belong to this source.
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i) {
        if (Mix_Playing(i)) channel = i;
    }
    ASSERT_GE(channel, 0);
    // 0.6 of MIX_MAX_VOLUME (128) is 76.8, so the value has to be rounded; cutting it off would
    // give 76.
    EXPECT_EQ(Mix_Volume(channel, -1), 77);
    source.setVolume(2.f);
    EXPECT_FLOAT_EQ(source.volume(), 1.f);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    // The clamp matters below zero too: Mix_Volume treats a negative volume as a query and would
    // leave the channel as loud as before.
    source.setVolume(-1.f);
    EXPECT_FLOAT_EQ(source.volume(), 0.f);
}

TEST_F(AudioTest, LoopingSoundKeepsItsLoopFlag) {
    ASSERT_TRUE(audio_.open());
    SoundSource source(AudioClip::fromSamples(SoundSynth::applauseLoop(0.5f, 80.f, 2)));
    source.setLoop(true);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop());
    // A looping sound does not end by itself, so stop() has to end it.
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PitchResamplesTheChunkLength) {
    ASSERT_TRUE(audio_.open());
    auto clip = AudioClip::fromSamples(SoundSynth::silence(1.f));
    Mix_Chunk* normal = clip->chunkFor(1.f);
    Mix_Chunk* up = clip->chunkFor(2.f);
    Mix_Chunk* down = clip->chunkFor(0.5f);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    // One second of 16-bit stereo at 44100 Hz.
    EXPECT_NEAR(normal->alen, 44100 * 4, 64);
    // Pitch 2 halves the 176400 bytes to 88200 and pitch 0.5 doubles them to 352800. The tolerance
    // of 64 bytes is 16 stereo frames.
    EXPECT_NEAR(up->alen, normal->alen / 2, 64);
    EXPECT_NEAR(down->alen, normal->alen * 2, 64);
    // Comparing pointers proves reuse: 2.0001 is close enough to 2 to share its chunk, so four
    // calls leave three entries.
    EXPECT_EQ(clip->chunkFor(2.0001f), up);  // the same pitch is built once
    EXPECT_EQ(clip->cachedChunkCount(), 3u);
    EXPECT_EQ(clip->chunkFor(0.f), nullptr);
}

TEST_F(AudioTest, ManyPitchesKeepTheCacheBounded) {
    ASSERT_TRUE(audio_.open());
    auto clip = AudioClip::fromSamples(SoundSynth::silence(0.05f));
    SoundSource source(clip);
    // Asks for 200 different pitches, 1.00 to 2.99, far more than the 48 chunks the cache may hold
    // at the end.
    for (int i = 0; i < 200; ++i) {
        source.setPitch(1.f + 0.01f * static_cast<float>(i));
        source.play();
        // Checked on every pass because making room must not drop the chunk just started:
        // SDL_mixer halts a channel whose chunk is freed.
        ASSERT_TRUE(source.isPlaying()) << i;
    }
    EXPECT_LE(clip->cachedChunkCount(), 48u);
}

TEST(AudioClip, ResampleHalvesAndDoublesAndInterpolates) {
    std::vector<float> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.f;
    EXPECT_EQ(AudioClip::resample(ramp, 1, 2.f).size(), 500u);
    EXPECT_EQ(AudioClip::resample(ramp, 1, 0.5f).size(), 2000u);
    // With two channels the 1000 values are 500 frames. Pitch 2 leaves 250 frames, which is 500
    // values again.
    EXPECT_EQ(AudioClip::resample(ramp, 2, 2.f).size(), 500u);  // 250 stereo frames
    EXPECT_EQ(AudioClip::resample(ramp, 1, 0.f).size(), 0u);
    EXPECT_EQ(AudioClip::resample(ramp, 1, -1.f).size(), 0u);

    std::vector<float> slow = AudioClip::resample(ramp, 1, 0.5f);
    // At pitch 0.5 output i reads input position i / 2: sample 10 falls exactly on ramp[5], sample
    // 11 halfway between ramp[5] and ramp[6].
    EXPECT_FLOAT_EQ(slow[10], ramp[5]);
    EXPECT_NEAR(slow[11], (ramp[5] + ramp[6]) / 2.f, 1e-6f);

    // Stereo channels stay apart.
    std::vector<float> stereo = {0.f, 1.f, 0.2f, 1.f, 0.4f, 1.f, 0.6f, 1.f};
    std::vector<float> out = AudioClip::resample(stereo, 2, 0.5f);
    ASSERT_EQ(out.size(), 16u);
    // Four frames become eight, or 16 values. Frame 1 reads position 0.5, so its left value is
    // midway between 0 and 0.2, while the right stays at 1; any mixing of channels would shift
    // both.
    EXPECT_NEAR(out[2], 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(out[3], 1.f);

    // A tone played at pitch 2 sounds an octave up.
    auto tone = SoundSynth::tone(SoundSynth::Waveform::Sine, 300.f, 1.f, {0.f, 0.f});
    auto up = AudioClip::resample(tone, 1, 2.f);
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < up.size(); ++i) crossings += (up[i - 1] < 0.f) != (up[i] < 0.f);
    // A cycle crosses zero twice and the resampled tone lasts 0.5 s, so about 600 crossings mean
    // 600 Hz, an octave above 300.
    EXPECT_NEAR(static_cast<float>(crossings) / 2.f / 0.5f, 600.f, 3.f);
}

TEST(AudioClip, GeneratedClipKeepsItsSamples) {
    auto samples = SoundSynth::coin();
    auto clip = AudioClip::fromSamples(samples, "coin");
    EXPECT_EQ(clip->samples(), samples);
    EXPECT_EQ(clip->channels(), 1);
    // One channel means one value per frame, so the two counts agree.
    EXPECT_EQ(clip->frameCount(), samples.size());
    EXPECT_NEAR(clip->seconds(), static_cast<float>(samples.size()) / 44100.f, 1e-6f);
    EXPECT_EQ(clip->name(), "coin");
    EXPECT_FALSE(clip->empty());
}

TEST_F(AudioTest, ClosedAudioPlaysNothing) {
    auto clip = longTone();
    SoundSource source(clip);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(clip->chunkFor(1.f), nullptr);
    source.stop();

    // A source that played on a device that has since closed.
    ASSERT_TRUE(audio_.open());
    source.play();
    ASSERT_TRUE(source.isPlaying());
    audio_.close();
    // The source was never stopped, yet it must notice that the device under it is gone; the
    // stop() after that has no channel left to halt.
    EXPECT_FALSE(source.isPlaying());
    source.stop();
    // The cache built for the old device is rebuilt for the new one.
    ASSERT_TRUE(audio_.open());
    source.play();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, NoDeviceMeansOneWarningAndSilence) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv call below may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(audio_.open());
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    auto lines = warnings();
    // The driver name is already restored here, before the first ASSERT that could leave the test
    // early and pass the bad name on to later tests.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silently"), std::string::npos) << lines[0];
    EXPECT_FALSE(audio_.isOpen());
    EXPECT_EQ(Audio::current(), nullptr);

    SoundSource source(longTone());
    source.setVolume(0.5f);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    audio_.close();
    // Playing and closing without a device add no further lines, so a missing device is reported
    // once and not per sound.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(AudioTest, MissingOrBrokenFilesGiveEmptyClipsAndOneWarning) {
    ASSERT_TRUE(audio_.open());
    struct Case {
        std::string file;
        std::string contents;  // not written when empty and named "missing"
    };
    // A contents value of "-" stands for a file that is created but left with no bytes.
    const std::vector<Case> cases = {
        {"missing.wav", ""},
        {"empty.wav", "-"},
        {"garbage.wav", "this is not a sound file at all, just text"},
        {"truncated.ogg", "OggS\x00\x02"},
    };
    for (const Case& c : cases) {
        fs::path path = dir_ / c.file;
        if (c.file != "missing.wav") {
            // The stream closes at the end of this block, so the contents are on disk before
            // load() reads them.
            std::ofstream out(path, std::ios::binary);
            if (c.contents != "-") out << c.contents;
        }
        auto clip = AudioClip::load(path.string());
        // A failed load still returns a clip object, an empty one, so a caller can hand it to a
        // source and play it without a check.
        EXPECT_TRUE(clip->empty()) << c.file;
        auto lines = warnings();
        ASSERT_EQ(lines.size(), 1u) << c.file;
        EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
        SoundSource source(clip);
        source.play();
        EXPECT_FALSE(source.isPlaying()) << c.file;
        EXPECT_EQ(clip->chunkFor(1.f), nullptr);
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, WavFileLoadsAtTheMixerRate) {
    fs::path path = dir_ / "tick.wav";
    writeWav(path, 22050, 22050);  // one second at half our rate
    ASSERT_TRUE(audio_.open());
    auto clip = AudioClip::load(path.string());
    ASSERT_FALSE(clip->empty());
    // If the file's rate were ignored, its 22050 frames would count as half a second at 44100 Hz.
    EXPECT_NEAR(clip->seconds(), 1.f, 0.01f);
    EXPECT_TRUE(warnings().empty());
    SoundSource source(clip);
    source.play();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, FileLoadedBeforeTheDeviceOpensPlaysOnceItDoes) {
    fs::path path = dir_ / "early.wav";
    writeWav(path, 44100, 44100);
    // No device is open yet, and this must neither warn nor spoil the clip, which has to play
    // after open().
    auto clip = AudioClip::load(path.string());
    EXPECT_TRUE(warnings().empty());
    ASSERT_TRUE(audio_.open());
    SoundSource source(clip);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(clip->seconds(), 1.f, 0.01f);
}

TEST_F(AudioTest, ClipDestroyedWhilePlayingHaltsItsSound) {
    ASSERT_TRUE(audio_.open());
    {
        auto clip = longTone();
        // Played directly on the mixer, so no SoundSource keeps the clip alive or stops it.
        // Destroying the clip must halt the channel, which would otherwise read freed samples.
        Mix_PlayChannel(-1, clip->chunkFor(1.f), 0);
        EXPECT_EQ(Mix_Playing(-1), 1);
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace qm
