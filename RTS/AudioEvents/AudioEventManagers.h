#pragma once
// The audio event managers as the shell sees them so far: paused and resumed with the
// window's focus, and asked to re-read their changed data files after a focus gain.
//
// The least interface of the shell until the audio events are built. Check_For_Reload
// reads nothing while a manager has no data.

#include "RTS/AudioEvents/MusicEventManager.h"
#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/AudioEvents/SpeechEventManager.h"
#include "ROZuv/QVAudio/Audio.h"

class SpeechConversationManagerClass : public AudioPauseStateClass
{
};

class SFXConversationManagerClass : public AudioPauseStateClass
{
};

class WeatherAudioManagerClass : public AudioPauseStateClass
{
public:
    void Check_For_Reload() {}
};

class AnimSFXMapperClass
{
public:
    void Check_For_Reload() {}
};

class AudioConstantsClass
{
public:
    void Check_For_Reload() {}
};

inline SpeechConversationManagerClass TheSpeechConversationManager;
inline SFXConversationManagerClass    TheSFXConversationManager;
inline WeatherAudioManagerClass       TheWeatherAudioManager;
inline AnimSFXMapperClass             TheAnimSFXMapper;
inline AudioConstantsClass            TheAudioConstants;
