#pragma once
// The era a game has reached, its "timeline": the highest tech level of any player.
// Every game mode embeds one, updates it each frame from the player list, and saves it
// as one of its chunks. The dialogs show it and the AI reads it as a perception value.
//
// It follows the players both ways: it drops when the leading player loses a level.

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;

class TimelineTrackerClass
{
public:
    // The range of tech levels (the first name is the one the code has always used).
    static constexpr int TIMELINE_MIMUMUM = 0;
    static constexpr int TIMELINE_MAXIMUM = 5;

    // The highest tech level over the player list, by index; 0 without players.
    void Update();
    int  Get_Current_Timeline() const;

    // Micro chunk 0 (4 bytes) inside the chunk the game mode opened.
    bool Save(ChunkWriterClass* writer) const;
    // Micro chunk 0 sets the timeline (0 when it cannot be read); others are skipped.
    bool Load(ChunkReaderClass* reader);

private:
    void Check_Range() const;

    int32_t CurrentTimeline = TIMELINE_MIMUMUM;
};
