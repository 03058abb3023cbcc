// The SDL2 sound output device: opens, pauses, resumes and closes SDL's default audio device and hands
// its callback to the sound engine. Used by the game and the sound tools.
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

// Connects SDL's audio thread to a fill function. Open starts the subsystem, stores the function
// and opens the device, which SDL leaves paused until Resume. Callback then asks for samples and
// counts the frames, while Close undoes as much of Open as had succeeded.
CSdlAudioDevice::~CSdlAudioDevice() { Close(); }

bool CSdlAudioDevice::Open(int rate, int fragmentFrames, qel::QelFillFunction fill, void* user) {
    Close();
    m_error.clear();
    if (!fill) {
        m_error = "no fill function";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    m_subsystem = true;
    // Stored before the device is opened, since Callback reads both from the audio thread.
    m_fill = fill;
    m_user = user;
    m_framesTaken.store(0, std::memory_order_relaxed);
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(fragmentFrames);
    wanted.callback = Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        // Copied before Close, whose SDL calls could replace the error text.
        m_error = SDL_GetError();
        Close();
        return false;
    }
    return true;
}

void CSdlAudioDevice::Pause() {
    if (m_device)
        SDL_PauseAudioDevice(m_device, 1);
}

void CSdlAudioDevice::Resume() {
    if (m_device)
        SDL_PauseAudioDevice(m_device, 0);
}

void CSdlAudioDevice::Close() {
    // Closing the device first ends the callbacks before the subsystem goes.
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
}

void CSdlAudioDevice::Callback(void* device, unsigned char* stream, int bytes) {
    auto* self = static_cast<CSdlAudioDevice*>(device);
    // A frame is two 16-bit samples, 4 bytes: 1010 bytes make 252 frames, and the 2 left over are
    // zeroed below.
    const int frames = bytes / 4;
    self->m_fill(self->m_user, reinterpret_cast<short*>(stream), frames);
    self->m_framesTaken.fetch_add(static_cast<unsigned long long>(frames), std::memory_order_relaxed);
    if (bytes % 4)
        memset(stream + frames * 4, 0, static_cast<size_t>(bytes % 4));
}
