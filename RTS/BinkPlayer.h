#pragma once
// The movie player as the shell sees it so far: movies named by their movie data are
// started with a post-movie callback, run until they are stopped, and can be paused
// while the game has no focus.
//
// The least interface of the shell (logo chain, input chain, focus handling) until
// the movie player and its decoder are built. A movie "plays" from Play_Movie until
// Stop_Movie; nothing is decoded or drawn. A name without movie data is reported, its
// callback runs at once and Play_Movie fails, so a chain of movies goes on past it.

#include <string>
#include <vector>

// One movie's definition in the movie data.
class BinkMovieClass
{
public:
    std::string Name;
    bool        Cannot_Skip = false;   // Escape and Space do not stop it
};

// Runs when a movie ends or is stopped; the result is the callback's own.
typedef bool (*PostMovieCallbackType)();

// Set from the hides_game argument of Play_Movie; cleared by Stop_Movie.
inline bool Movie_Hides_Game = false;

class BinkPlayerClass
{
public:
    // Starts a movie by its movie-data name. flag and second_flag are kept for the
    // decoder. A missing movie logs, calls the callback and answers false.
    static bool Play_Movie(const char* name, bool flag, PostMovieCallbackType callback, bool hides_game,
                           bool keyboard_control);
    // Ends the movie: clears the stored callback, then calls it. Nothing without a movie.
    static void Stop_Movie();
    static bool Is_Playing() { return Playing; }
    static bool Has_Keyboard_Control() { return Keyboard_Control; }
    // The definition of the movie now playing; null when none plays.
    static const BinkMovieClass* Get_Current_Movie() { return Playing ? &Current : nullptr; }
    // Pauses or resumes the open movie; never in a multiplayer game, whose players
    // must see the same movie frames.
    static void Set_Paused(bool paused);
    static bool Is_Paused() { return Paused; }

    // The movie data (until the movie manager reads it from XML).
    static void Add_Movie(const BinkMovieClass& movie) { Movies.push_back(movie); }
    static void Clear_Movies();

private:
    static inline std::vector<BinkMovieClass> Movies;
    static inline BinkMovieClass              Current;
    static inline bool                        Playing = false;
    static inline PostMovieCallbackType       Callback = nullptr;
    static inline bool                        Keyboard_Control = false;
    static inline bool                        Paused = false;
};

// Movie definitions re-read after a focus gain.
class MovieManagerClass
{
public:
    void Check_For_Reload() {}
};

inline MovieManagerClass TheMovieManager;
