#include "RTS/BinkPlayer.h"

#include "ROZuv/Log.h"
#include "RTS/GameModeManager.h"

namespace
{

// Movie names match without regard to ASCII letter case.
bool Same_Name(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return i == a.size() && b[i] == 0;
}

} // namespace

bool BinkPlayerClass::Play_Movie(const char* name, bool flag, PostMovieCallbackType callback, bool hides_game,
                                 bool keyboard_control)
{
    (void)flag;
    const BinkMovieClass* found = nullptr;
    for (const BinkMovieClass& movie : Movies) {
        if (name != nullptr && Same_Name(movie.Name, name)) found = &movie;
    }
    if (found == nullptr) {
        Debug_Printf("BinkPlayerClass::Play_Movie - no movie data named '%s'\n", name ? name : "(null)");
        if (callback != nullptr) callback();
        return false;
    }
    if (Playing) Stop_Movie();
    Current = *found;
    Playing = true;
    Callback = callback;
    Keyboard_Control = keyboard_control;
    Paused = false;
    Movie_Hides_Game = hides_game;
    return true;
}

void BinkPlayerClass::Stop_Movie()
{
    if (!Playing) return;
    Playing = false;
    Keyboard_Control = false;
    Paused = false;
    Movie_Hides_Game = false;
    // The callback may start the next movie, so it is cleared before it runs.
    PostMovieCallbackType callback = Callback;
    Callback = nullptr;
    if (callback != nullptr) callback();
}

void BinkPlayerClass::Clear_Movies()
{
    Movies.clear();
    Playing = false;
    Callback = nullptr;
    Keyboard_Control = false;
    Paused = false;
    Movie_Hides_Game = false;
}

void BinkPlayerClass::Set_Paused(bool paused)
{
    if (GameModeManager.Is_Multiplayer_Mode()) return;
    Paused = paused;
}
