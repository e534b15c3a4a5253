#pragma once
// The audio services the shell pauses with the window's focus and asks to re-read
// their changed data files after a focus gain: the event managers (their own headers)
// and the services that have no header of their own yet.
//
// The least interface of the shell until the audio events are built. Check_For_Reload
// reads nothing while a manager has no data.

#include "ROZuv/QVAudio/Audio.h"
#include "RTS/AudioEvents/MusicEventManager.h"
#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/AudioEvents/SpeechEventManager.h"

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
    // The weather sound of a type at an intensity (0..1) on a kind of map; a new
    // intensity for the active sound; silence.
    void Activate(int weather_type, float intensity, int map_type) { (void)weather_type; (void)intensity; (void)map_type; }
    void Change_Active_Intensity(float intensity) { (void)intensity; }
    void Stop() {}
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
