#pragma once
// The audio system as the shell sees it so far: it is paused while the game has no
// focus and resumed when the focus returns.
//
// The least interface of the shell's focus handling until the audio system is built.
// Each audio service keeps its own pause state, so a second pause or resume does
// nothing: the window procedure may see several focus changes in a row.

// Pause state shared by the audio services.
class AudioPauseStateClass
{
public:
    void System_Pause()
    {
        if (Paused) return;
        Paused = true;
        ++Pause_Count;
    }
    void System_Resume()
    {
        if (!Paused) return;
        Paused = false;
        ++Resume_Count;
    }
    bool Is_Paused() const { return Paused; }
    // How many times the service really paused and resumed (for the shell's tests).
    int  Get_Pause_Count() const { return Pause_Count; }
    int  Get_Resume_Count() const { return Resume_Count; }

private:
    bool Paused = false;
    int  Pause_Count = 0;
    int  Resume_Count = 0;
};

class AudioClass : public AudioPauseStateClass
{
};

inline AudioClass TheAudio;
