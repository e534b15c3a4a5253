#include "RTS/TimelineTracker.h"

#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoadTemplates.h"

namespace {
enum
{
    TIMELINE_MICRO_CHUNK = 0,
};
}

void TimelineTrackerClass::Check_Range() const
{
    if (!(CurrentTimeline >= TIMELINE_MIMUMUM)) Assert_Failed("CurrentTimeline >= TIMELINE_MIMUMUM", __FILE__, __LINE__);
    if (!(CurrentTimeline <= TIMELINE_MAXIMUM)) Assert_Failed("CurrentTimeline <= TIMELINE_MAXIMUM", __FILE__, __LINE__);
}

void TimelineTrackerClass::Update()
{
    bool any = false;
    int highest = 0;
    const int count = PlayerList.Get_Num_Players();
    for (int index = 0; index < count; ++index) {
        const PlayerClass* player = PlayerList.Get_Player_By_Index(index);
        if (player == nullptr) {
            Assert_Failed("player != NULL", __FILE__, __LINE__);
            continue;
        }
        const int level = player->Get_Tech_Level();
        if (!any || level > highest) highest = level;
        any = true;
    }
    CurrentTimeline = highest;
    Check_Range();
}

int TimelineTrackerClass::Get_Current_Timeline() const
{
    Check_Range();
    return CurrentTimeline;
}

bool TimelineTrackerClass::Save(ChunkWriterClass* writer) const
{
    if (writer == nullptr) {
        Assert_Failed("writer != NULL", __FILE__, __LINE__);
        return false;
    }
    return Write_Micro_Chunk_Value(*writer, TIMELINE_MICRO_CHUNK, CurrentTimeline);
}

bool TimelineTrackerClass::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Micro_Chunk()) {
        if (reader->Cur_Micro_Chunk_ID() == TIMELINE_MICRO_CHUNK) {
            int32_t value = 0;
            const bool read = Read_Micro_Chunk_Value(*reader, value);
            CurrentTimeline = read ? value : 0;
            ok = read && ok;
        }
        reader->Close_Micro_Chunk();
    }
    return ok;
}
