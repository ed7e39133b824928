// Sound over SDL_mixer.
//
// Every sound, effect or music piece alike, is decoded whole into one
// Mix_Chunk (WAV and Ogg Vorbis) and played on mixer channels: a sound loaded
// with n buffers can sound n times at once, each play on a channel of its own
// (at most three). Handles are issued once and never reused, so a stale handle
// kept by the game can never reach a newer sound.
//
// Decoding a music piece takes a tenth of a second or more, far longer than a
// frame, so an Ogg file is decoded by a thread of the kit's own: LoadSound
// returns its handle at once and the piece joins its sound when it is ready,
// seen at the next sound call or presented frame. Until then the sound keeps
// its plays (at most one per buffer), volume and loop start, and counts as
// playing once asked to play; the plays start when the piece arrives. A file
// that looks like an Ogg but does not decode then plays nothing. WAV effects
// are read at once: they are samples already. The same thread gives back the
// samples of deleted sounds, which takes a millisecond or two for a piece.
//
// The thread never calls into SDL_mixer, whose loaders share state that is
// not guarded: it decodes with libvorbisfile and converts to the device's
// format with SDL's converter, and the game's thread wraps the samples in a
// chunk. It is an SDL thread so that SDL's per-thread state goes with it.
//
// Volume: the game's 0..255 scale is a loudness scale, not a linear gain; its
// curve is VolumeGain (kit_common.h), 10 dB per tenfold of the value:
//     255 -> 0 dB, 128 -> -3 dB, 32 -> -9 dB, 16 -> -12 dB,
//     10 -> -14 dB, 8 -> -15 dB, 2 -> -21 dB, 0 -> silent
// so the music at 10 sits some 11 dB under the loudest effects at 128 rather
// than 28 dB under them, as a linear 10/255 would put it. The shipped sounds
// are levelled by tools/gen_audio.py for the same curve. The player's music
// and effects volumes (0..100, the music being what lives under bgm/) are on
// the same kind of scale and multiply the game's.
//
// Loop start: a looping play with a loop start above 0 plays the whole sound
// once, then repeats only the part from the loop start to the end. The tail
// is queued on the same channel from SDL_mixer's channel-finished callback,
// which runs inside the mixer and so continues without a gap.
//
// No audio device (or a headless run): one line on stderr and silence. Sounds
// still load (a file that is no WAV or Ogg gives -1 as ever) so that handles
// behave the same; they simply never play.
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/platform.h"
#include "kit/sdl/sdl_internal.h"

enum {
  MAX_SOUNDS = 256,
  MAX_BUFFERS = 3,
  KIT_CHANNELS = 64,
  DEFAULT_VOLUME = SOUND_VOLUME_MAX,
  OUTPUT_RATE = 44100,
  OUTPUT_CHUNK = 1024,  // samples per mix: 23 ms
};

struct Sound {
  int handle;                     // 0: a free slot
  Mix_Chunk* chunk;               // null in a silent run
  int buffers;                    // plays that may overlap
  int channel[MAX_BUFFERS];       // the channel of each buffer's last play, -1 none
  unsigned started[MAX_BUFFERS];  // when each buffer last started, to reuse the oldest
  Mix_Chunk* tail[MAX_BUFFERS];   // each buffer's loop part, from the loop start on
  int volume;                     // 0..255
  int player_volume;              // 0..100: the player's music or effects volume
  bool is_music;                  // takes the music volume, else the effects one
  int loop_ms;
  bool decoding;                  // the piece is still being decoded
  int waiting_plays;              // plays asked for meanwhile, oldest first
  int waiting_type[MAX_BUFFERS];
};

static Sound sounds[MAX_SOUNDS];
static int next_handle = 1;
static unsigned play_count;
static bool audio_open;
static int frame_bytes;  // one sample of every output channel
static int output_rate;
static Uint16 output_format;
static int output_channels;

// Which sound last started each channel, and the part a looping channel goes
// on with when its chunk ends (read and cleared by the mixer's callback).
static int channel_owner[KIT_CHANNELS];
static std::atomic<Mix_Chunk*> channel_tail[KIT_CHANNELS];

// One decoding job per sound slot, so a piece always finds one. All fields
// are guarded by decode_lock; the decoder thread owns a job while it is
// DECODE_RUNNING, the game's thread otherwise.
enum DecodeState { DECODE_FREE, DECODE_WAITING, DECODE_RUNNING, DECODE_DONE };
struct DecodeJob {
  int state;
  int handle;            // the sound it is for; 0 once that sound is deleted
  unsigned long order;   // first asked, first decoded
  Uint8* samples;        // the result, in the device's format (SDL_malloc'd):
  Uint32 bytes;          // null when the file did not decode
  char path[1024];
};
static DecodeJob decode_jobs[MAX_SOUNDS];
static Uint8* samples_to_free[MAX_SOUNDS];  // deleted sounds' samples, freed off the frame too
static int samples_to_free_count;
static unsigned long decode_order;
static std::mutex decode_lock;
// Never destroyed: a program ended by exit() with the decoder still waiting
// (Xlib does that when the display goes away) would otherwise hang for ever
// in the destructor of a condition variable that has a waiter.
static std::condition_variable& decode_asked = *new std::condition_variable;
static SDL_Thread* decoder;
static bool decoder_quit;
static std::atomic<int> decodes_done;  // jobs in DECODE_DONE: a cheap look before locking

static int MixVolume(const Sound& s) {
  return (int)lround(MIX_MAX_VOLUME * VolumeGain(s.volume, s.player_volume));
}

static bool IsMusic(const char* path) { return strstr(path, "bgm/") != nullptr; }

static Sound* SoundOf(int handle) {
  if (handle <= 0) return nullptr;
  for (Sound& s : sounds)
    if (s.handle == handle) return &s;
  return nullptr;
}

// Runs on the mixer's thread, inside the mix: a looping play whose whole
// chunk has ended continues with its tail, looping forever.
static void SDLCALL ChannelFinished(int channel) {
  if (channel < 0 || channel >= KIT_CHANNELS) return;
  Mix_Chunk* tail = channel_tail[channel].exchange(nullptr);
  if (tail) Mix_PlayChannel(channel, tail, -1);
}

static bool BufferPlaying(const Sound& s, int b) {
  int ch = s.channel[b];
  return ch >= 0 && channel_owner[ch] == s.handle && Mix_Playing(ch);
}

static void StopBuffer(Sound& s, int b) {
  int ch = s.channel[b];
  if (ch < 0 || channel_owner[ch] != s.handle) return;
  channel_tail[ch].store(nullptr);  // before the halt: the halt calls back too
  Mix_HaltChannel(ch);
  channel_owner[ch] = 0;
  s.channel[b] = -1;
}

static void FreeTail(Sound& s, int b) {
  if (!s.tail[b]) return;
  Mix_FreeChunk(s.tail[b]);  // frees only the chunk record: the samples are the sound's
  s.tail[b] = nullptr;
}

// ---- start and end -----------------------------------------------------------------

static void ResetSounds() {
  memset(sounds, 0, sizeof sounds);
  for (int ch = 0; ch < KIT_CHANNELS; ch++) {
    channel_owner[ch] = 0;
    channel_tail[ch].store(nullptr);
  }
}

// A whole Ogg Vorbis file as 16-bit samples in its own rate and channels;
// null if it does not decode.
static Uint8* ReadVorbis(const char* path, Uint32* bytes, int* rate, int* channels) {
  OggVorbis_File vf;
  FILE* file = KitOpenFile(path, "rb");
  if (!file) return nullptr;
  if (ov_open(file, &vf, nullptr, 0) != 0) {  // the file is vf's once it opens
    fclose(file);
    return nullptr;
  }
  vorbis_info* info = ov_info(&vf, -1);
  *rate = info ? (int)info->rate : 0;
  *channels = info ? info->channels : 0;
  ogg_int64_t frames = ov_pcm_total(&vf, -1);
  size_t size = frames > 0 ? (size_t)frames * (size_t)*channels * 2 : 65536;
  Uint8* out = (Uint8*)SDL_malloc(size);
  size_t used = 0;
  int section = 0;
  for (;;) {
    if (out && used == size) {
      size *= 2;
      Uint8* grown = (Uint8*)SDL_realloc(out, size);
      if (!grown) SDL_free(out);
      out = grown;
    }
    if (!out) break;
    long got = ov_read(&vf, (char*)out + used, (int)SDL_min(size - used, (size_t)1 << 20),
                       SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: go on past it
    if (got <= 0) break;
    used += (size_t)got;
  }
  ov_clear(&vf);
  if (!out || used == 0 || *rate <= 0 || *channels <= 0) {
    SDL_free(out);
    return nullptr;
  }
  *bytes = (Uint32)used;
  return out;
}

// The piece in the device's format, ready to wrap in a chunk.
static Uint8* DecodePiece(const char* path, Uint32* bytes) {
  int rate = 0, channels = 0;
  Uint8* pcm = ReadVorbis(path, bytes, &rate, &channels);
  if (!pcm) return nullptr;
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, (Uint8)channels, rate, output_format,
                                (Uint8)output_channels, output_rate);
  if (built == 0) return pcm;
  if (built < 0) {
    SDL_free(pcm);
    return nullptr;
  }
  cvt.len = (int)*bytes;
  Uint8* buf = (Uint8*)SDL_realloc(pcm, (size_t)cvt.len * (size_t)cvt.len_mult);
  if (!buf) {
    SDL_free(pcm);
    return nullptr;
  }
  cvt.buf = buf;
  if (SDL_ConvertAudio(&cvt) != 0) {
    SDL_free(buf);
    return nullptr;
  }
  *bytes = (Uint32)cvt.len_cvt;
  return buf;
}

// The decoder thread: frees what was let go, then decodes the oldest waiting
// job, until told to stop. It yields to the game's thread.
static int SDLCALL DecodePieces(void*) {
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
  std::unique_lock<std::mutex> lock(decode_lock);
  for (;;) {
    if (samples_to_free_count > 0) {
      Uint8* samples = samples_to_free[--samples_to_free_count];
      lock.unlock();
      SDL_free(samples);
      lock.lock();
      continue;
    }
    DecodeJob* next = nullptr;
    for (DecodeJob& job : decode_jobs)
      if (job.state == DECODE_WAITING && (!next || job.order < next->order)) next = &job;
    if (!next) {
      if (decoder_quit) return 0;
      decode_asked.wait(lock);
      continue;
    }
    next->state = DECODE_RUNNING;
    lock.unlock();
    Uint32 bytes = 0;
    Uint8* samples = DecodePiece(next->path, &bytes);
    lock.lock();
    next->samples = samples;
    next->bytes = bytes;
    next->state = DECODE_DONE;
    decodes_done++;
  }
}

// Without a thread of its own (in a browser), a piece is decoded on the game's
// thread instead, a slice of a few milliseconds a frame, so that no frame
// waits for a whole piece; it joins its sound a second or two later. Its
// samples go through an audio stream into the device's format as they come.
enum { SLICE_MS = 4, SLICE_READ = 16384 };
struct SlicedDecode {
  DecodeJob* job;  // the job being decoded, null for none
  OggVorbis_File file;
  SDL_AudioStream* stream;
  Uint8* samples;
  size_t used, size;
};
static SlicedDecode sliced;

static void EndSlicedDecode(bool whole) {
  std::lock_guard<std::mutex> lock(decode_lock);
  DecodeJob* job = sliced.job;
  if (!whole) {
    SDL_free(sliced.samples);
    sliced.samples = nullptr;
  }
  job->samples = sliced.samples;
  job->bytes = (Uint32)sliced.used;
  job->state = DECODE_DONE;
  decodes_done++;
  if (sliced.stream) SDL_FreeAudioStream(sliced.stream);
  ov_clear(&sliced.file);
  sliced = {};
}

// What the stream holds so far, added to the piece's samples.
static bool DrainStream() {
  for (;;) {
    int ready = SDL_AudioStreamAvailable(sliced.stream);
    if (ready <= 0) return true;
    if (sliced.used + (size_t)ready > sliced.size) {
      size_t size = sliced.size * 2 > sliced.used + (size_t)ready ? sliced.size * 2 : sliced.used + (size_t)ready;
      Uint8* grown = (Uint8*)SDL_realloc(sliced.samples, size);
      if (!grown) return false;
      sliced.samples = grown;
      sliced.size = size;
    }
    int got = SDL_AudioStreamGet(sliced.stream, sliced.samples + sliced.used, ready);
    if (got < 0) return false;
    sliced.used += (size_t)got;
  }
}

static bool StartSlicedDecode(DecodeJob* job) {
  sliced = {};
  sliced.job = job;
  FILE* file = KitOpenFile(job->path, "rb");
  if (!file || ov_open(file, &sliced.file, nullptr, 0) != 0) {  // the file is the decoder's once it opens
    if (file) fclose(file);
    memset(&sliced.file, 0, sizeof sliced.file);
    return false;
  }
  vorbis_info* info = ov_info(&sliced.file, -1);
  if (!info || info->channels <= 0 || info->rate <= 0) return false;
  sliced.stream = SDL_NewAudioStream(AUDIO_S16SYS, (Uint8)info->channels, (int)info->rate, output_format,
                                     (Uint8)output_channels, output_rate);
  if (!sliced.stream) return false;
  ogg_int64_t frames = ov_pcm_total(&sliced.file, -1);
  double ratio = (double)output_rate / info->rate;
  sliced.size = frames > 0 ? (size_t)(frames * ratio + 4096) * (size_t)frame_bytes : 65536;
  sliced.samples = (Uint8*)SDL_malloc(sliced.size);
  return sliced.samples != nullptr;
}

// Once a frame when there is no decoder thread: the oldest waiting piece
// decoded on for a slice of time.
static void DecodeSlice() {
  if (!sliced.job) {
    DecodeJob* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(decode_lock);
      for (DecodeJob& job : decode_jobs)
        if (job.state == DECODE_WAITING && (!next || job.order < next->order)) next = &job;
      if (!next) return;
      next->state = DECODE_RUNNING;
    }
    if (!StartSlicedDecode(next)) {
      EndSlicedDecode(false);
      return;
    }
  }
  Uint64 end = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * SLICE_MS / 1000;
  char pcm[SLICE_READ];
  while (SDL_GetPerformanceCounter() < end) {
    int section = 0;
    long got = ov_read(&sliced.file, pcm, sizeof pcm, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: go on past it
    if (got < 0) {
      EndSlicedDecode(false);
      return;
    }
    if (got == 0) {
      bool whole = SDL_AudioStreamFlush(sliced.stream) == 0 && DrainStream() && sliced.used > 0;
      EndSlicedDecode(whole);
      return;
    }
    if (SDL_AudioStreamPut(sliced.stream, pcm, (int)got) != 0 || !DrainStream()) {
      EndSlicedDecode(false);
      return;
    }
  }
}

static void StopDecoder();

static void StartDecoder() {
  StopDecoder();
  for (DecodeJob& job : decode_jobs) job = {};
  decoder_quit = false;
  decodes_done = 0;
  decoder = SDL_CreateThread(DecodePieces, "music decoder", nullptr);
  if (!decoder) fprintf(stderr, "grelvane: music is decoded a slice a frame (%s)\n", SDL_GetError());
}

// Lets the piece being decoded finish, then frees what no sound took.
static void StopDecoder() {
  if (sliced.job) EndSlicedDecode(false);
  if (!decoder) {
    for (DecodeJob& job : decode_jobs) {
      SDL_free(job.samples);
      job = {};
    }
    decodes_done = 0;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(decode_lock);
    decoder_quit = true;
  }
  decode_asked.notify_one();
  SDL_WaitThread(decoder, nullptr);
  decoder = nullptr;
  for (DecodeJob& job : decode_jobs) {
    SDL_free(job.samples);
    job = {};
  }
  decodes_done = 0;
}

// A piece's samples take a millisecond or two to give back: the decoder
// thread does it when there is one. The chunk record itself goes at once.
static void FreeChunkLater(Mix_Chunk* chunk) {
  if (decoder && chunk->allocated) {
    std::lock_guard<std::mutex> lock(decode_lock);
    if (samples_to_free_count < MAX_SOUNDS) {
      samples_to_free[samples_to_free_count++] = chunk->abuf;
      chunk->allocated = 0;
      decode_asked.notify_one();
    }
  }
  Mix_FreeChunk(chunk);
}

// Samples in the device's format become a chunk that owns them.
static Mix_Chunk* WrapSamples(Uint8* samples, Uint32 bytes) {
  if (!samples) return nullptr;
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, bytes);
  if (!chunk) {
    SDL_free(samples);
    return nullptr;
  }
  chunk->allocated = 1;  // Mix_FreeChunk gives the samples back with SDL_free
  return chunk;
}

void KitSoundInit(int headless) {
  ResetSounds();
  audio_open = false;
  if (headless) {
    fprintf(stderr, "grelvane: headless run, sound is off\n");
    return;
  }
  // The sound libraries under SDL (ALSA above all) write their own lines to
  // stderr while they look for a device; the player gets one line from us.
  int saved_stderr = KitMuteStderr();
  bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (started) Mix_Init(MIX_INIT_OGG);
  bool opened = started && Mix_OpenAudio(OUTPUT_RATE, AUDIO_S16SYS, 2, OUTPUT_CHUNK) == 0;
  KitRestoreStderr(saved_stderr);
  if (!opened) {
    fprintf(stderr, "grelvane: no audio device (%s), running without sound\n", SDL_GetError());
    if (started) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  output_rate = rate;
  output_format = format;
  output_channels = channels;
  frame_bytes = channels * (SDL_AUDIO_BITSIZE(format) / 8);
  Mix_AllocateChannels(KIT_CHANNELS);
  Mix_ChannelFinished(ChannelFinished);
  audio_open = true;
  StartDecoder();
}

void KitSoundQuit() {
  for (Sound& s : sounds)
    if (s.handle) DeleteSound(s.handle, 0);
  StopDecoder();
  if (audio_open) {
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  audio_open = false;
  ResetSounds();
}

// ---- loading --------------------------------------------------------------------------

enum SoundFileKind { NOT_SOUND, WAV_FILE, OGG_FILE };

// What the file's first bytes say it is.
static SoundFileKind SoundFileKindOf(const char* path) {
  FILE* f = KitOpenFile(path, "rb");
  if (!f) return NOT_SOUND;
  unsigned char head[12] = {};
  size_t got = fread(head, 1, sizeof head, f);
  fclose(f);
  if (got == 12 && !memcmp(head, "RIFF", 4) && !memcmp(head + 8, "WAVE", 4)) return WAV_FILE;
  if (got >= 4 && !memcmp(head, "OggS", 4)) return OGG_FILE;
  return NOT_SOUND;
}

static int PlayNow(Sound* s, int play_type);

// A decoded piece joins its sound: the volume and loop start set meanwhile
// apply, and the plays asked for start now. A loop start past the end of the
// piece is dropped, as SetSoundLoopPoint would have refused it.
static void AttachPiece(Sound* s, Mix_Chunk* chunk) {
  s->decoding = false;
  s->chunk = chunk;
  int plays = s->waiting_plays;
  s->waiting_plays = 0;
  if (!chunk) return;
  Mix_VolumeChunk(chunk, MixVolume(*s));
  if ((long long)s->loop_ms * output_rate / 1000 * frame_bytes >= (long long)chunk->alen) s->loop_ms = 0;
  for (int i = 0; i < plays; i++) PlayNow(s, s->waiting_type[i]);
}

// The pieces decoded since the last look go to their sounds; those whose
// sound was deleted meanwhile are freed.
static void CollectDecodedPieces() {
  if (decodes_done.load() == 0) return;
  int handles[MAX_SOUNDS];
  Uint8* samples[MAX_SOUNDS];
  Uint32 bytes[MAX_SOUNDS];
  int count = 0;
  {
    std::lock_guard<std::mutex> lock(decode_lock);
    for (DecodeJob& job : decode_jobs) {
      if (job.state != DECODE_DONE) continue;
      handles[count] = job.handle;
      samples[count] = job.samples;
      bytes[count++] = job.bytes;
      job = {};
      decodes_done--;
    }
  }
  for (int i = 0; i < count; i++) {
    Sound* s = SoundOf(handles[i]);
    if (s && s->decoding) AttachPiece(s, WrapSamples(samples[i], bytes[i]));
    else SDL_free(samples[i]);
  }
}

void KitSoundFrame() {
  if (audio_open && !decoder) DecodeSlice();
  CollectDecodedPieces();
}

static bool DecodeJobFree(const Sound& slot) {
  std::lock_guard<std::mutex> lock(decode_lock);
  return decode_jobs[&slot - sounds].state == DECODE_FREE;
}

static void AskToDecode(const Sound& s, const char* file) {
  {
    std::lock_guard<std::mutex> lock(decode_lock);
    DecodeJob& job = decode_jobs[&s - sounds];
    job = {};
    job.state = DECODE_WAITING;
    job.handle = s.handle;
    job.order = ++decode_order;
    snprintf(job.path, sizeof job.path, "%s", file);
  }
  decode_asked.notify_one();
}

// The sound of `s` is deleted: a piece still waiting is never decoded, one
// being decoded is freed when it is done.
static void ForgetDecode(const Sound& s) {
  std::lock_guard<std::mutex> lock(decode_lock);
  DecodeJob& job = decode_jobs[&s - sounds];
  if (job.state == DECODE_WAITING) job = {};
  else if (job.state == DECODE_RUNNING || job.state == DECODE_DONE) job.handle = 0;
}

int LoadSound(const char* path, int buffers, int) {
  if (!path) return -1;
  CollectDecodedPieces();
  Sound* s = nullptr;
  for (Sound& slot : sounds) {
    if (!slot.handle && DecodeJobFree(slot)) {
      s = &slot;
      break;
    }
  }
  if (!s) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  SoundFileKind kind = SoundFileKindOf(file);
  bool in_background = audio_open && kind == OGG_FILE;
  Mix_Chunk* chunk = nullptr;
  if (audio_open && !in_background) {
    chunk = Mix_LoadWAV(file);
    if (!chunk) return -1;
  } else if (kind == NOT_SOUND) {
    return -1;
  }
  memset(s, 0, sizeof *s);
  s->handle = next_handle++;
  s->chunk = chunk;
  s->buffers = buffers < 1 ? 1 : buffers > MAX_BUFFERS ? MAX_BUFFERS : buffers;
  for (int b = 0; b < MAX_BUFFERS; b++) s->channel[b] = -1;
  s->volume = DEFAULT_VOLUME;
  const KitHostConfig& config = KitConfig();
  s->is_music = IsMusic(path);
  s->player_volume = s->is_music ? config.music_volume : config.effects_volume;
  if (chunk) Mix_VolumeChunk(chunk, MixVolume(*s));
  if (in_background) {
    s->decoding = true;
    AskToDecode(*s, file);
  }
  return s->handle;
}

int DeleteSound(int handle, int) {
  CollectDecodedPieces();
  Sound* s = SoundOf(handle);
  if (!s) return -1;
  if (s->decoding) ForgetDecode(*s);
  for (int b = 0; b < MAX_BUFFERS; b++) {
    StopBuffer(*s, b);
    FreeTail(*s, b);
  }
  if (s->chunk) FreeChunkLater(s->chunk);
  memset(s, 0, sizeof *s);
  return 0;
}

// ---- playing --------------------------------------------------------------------------

// A buffer that is not sounding, or else the one that started first.
static int ChooseBuffer(const Sound& s) {
  int oldest = 0;
  for (int b = 0; b < s.buffers; b++) {
    if (!BufferPlaying(s, b)) return b;
    if (s.started[b] < s.started[oldest]) oldest = b;
  }
  return oldest;
}

static int FreeChannel() {
  for (int ch = 0; ch < KIT_CHANNELS; ch++)
    if (!Mix_Playing(ch)) return ch;
  return -1;
}

// The part of the sound from its loop start to the end, sharing its samples.
static Mix_Chunk* MakeTail(const Sound& s) {
  Uint32 offset = (Uint32)((long long)s.loop_ms * output_rate / 1000) * (Uint32)frame_bytes;
  if (offset == 0 || offset >= s.chunk->alen) return nullptr;
  Mix_Chunk* tail = Mix_QuickLoad_RAW(s.chunk->abuf + offset, s.chunk->alen - offset);
  if (tail) Mix_VolumeChunk(tail, MixVolume(s));
  return tail;
}

// Always from the top: the game never resumes a stopped sound.
int PlaySound(int handle, int play_type, int) {
  CollectDecodedPieces();
  Sound* s = SoundOf(handle);
  if (!s) return -1;
  if (s->decoding) {
    // As with buffers that all sound, a further play takes the oldest one's place.
    if (s->waiting_plays == s->buffers) {
      memmove(s->waiting_type, s->waiting_type + 1, sizeof(int) * (size_t)(s->buffers - 1));
      s->waiting_plays--;
    }
    s->waiting_type[s->waiting_plays++] = play_type;
    return 0;
  }
  if (!s->chunk) return 0;  // silent run, or a piece that did not decode
  return PlayNow(s, play_type);
}

static int PlayNow(Sound* s, int play_type) {
  int b = ChooseBuffer(*s);
  StopBuffer(*s, b);
  FreeTail(*s, b);
  int ch = FreeChannel();
  if (ch < 0) return -1;
  bool loop = play_type == PLAY_LOOP;
  if (loop && s->loop_ms > 0) s->tail[b] = MakeTail(*s);
  channel_tail[ch].store(s->tail[b]);
  int loops = loop && !s->tail[b] ? -1 : 0;
  if (Mix_PlayChannel(ch, s->chunk, loops) < 0) {
    channel_tail[ch].store(nullptr);
    return -1;
  }
  channel_owner[ch] = s->handle;
  s->channel[b] = ch;
  s->started[b] = ++play_count;
  return 0;
}

int StopSound(int handle) {
  CollectDecodedPieces();
  Sound* s = SoundOf(handle);
  if (!s) return -1;
  s->waiting_plays = 0;
  for (int b = 0; b < MAX_BUFFERS; b++) StopBuffer(*s, b);
  return 0;
}

int IsSoundPlaying(int handle) {
  CollectDecodedPieces();
  Sound* s = SoundOf(handle);
  if (!s) return -1;
  if (s->waiting_plays > 0) return 1;
  for (int b = 0; b < MAX_BUFFERS; b++)
    if (BufferPlaying(*s, b)) return 1;
  return 0;
}

// Applies at once, also to plays already sounding.
int SetSoundVolume(int volume, int handle) {
  CollectDecodedPieces();
  Sound* s = SoundOf(handle);
  if (!s) return -1;
  s->volume = volume < 0 ? 0 : volume > SOUND_VOLUME_MAX ? SOUND_VOLUME_MAX : volume;
  int mix = MixVolume(*s);
  if (s->chunk) Mix_VolumeChunk(s->chunk, mix);
  for (Mix_Chunk* tail : s->tail)
    if (tail) Mix_VolumeChunk(tail, mix);
  return 0;
}

// Every sound takes the player's volume of its kind, playing or not.
int SetPlayerVolumes(int music, int effects) {
  CollectDecodedPieces();
  KitHostConfig& config = KitConfig();
  config.music_volume = music < 0 ? 0 : music > 100 ? 100 : music;
  config.effects_volume = effects < 0 ? 0 : effects > 100 ? 100 : effects;
  for (Sound& s : sounds) {
    if (!s.handle) continue;
    s.player_volume = s.is_music ? config.music_volume : config.effects_volume;
    int mix = MixVolume(s);
    if (s.chunk) Mix_VolumeChunk(s.chunk, mix);
    for (Mix_Chunk* tail : s.tail)
      if (tail) Mix_VolumeChunk(tail, mix);
  }
  return 0;
}

// Applies from the next looping play on. 0 loops the whole sound; a start at
// or past the end of the sound is refused (for a piece still being decoded,
// dropped when it arrives).
int SetSoundLoopPoint(int ms, int handle) {
  CollectDecodedPieces();
  Sound* s = SoundOf(handle);
  if (!s || ms < 0) return -1;
  if (s->chunk) {
    long long offset = (long long)ms * output_rate / 1000 * frame_bytes;
    if (offset >= (long long)s->chunk->alen) return -1;
  }
  s->loop_ms = ms;
  return 0;
}
