#include "RTS/IncomeStream.h"

#include "RTS/GameModeManager.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"

IncomeStreamClass::IncomeStreamClass(const GameObjectTypeClass* creator_type, int32_t creator_id, int creator_owner)
    : CreatorType(creator_type), CreatorID(creator_id), CreatorOwner(creator_owner)
{
    Reset_Totals();
}

bool IncomeStreamClass::Add_Recipient(int player_id)
{
    if (player_id == PlayerClass::INVALID_PLAYER_ID || PlayerList.Get_Player_By_ID(player_id) == nullptr) return false;
    Recipients.insert(player_id);
    return true;
}

void IncomeStreamClass::Reset_Totals()
{
    const size_t count = static_cast<size_t>(PlayerList.Get_Num_Players());
    LastIntervalTotals.assign(count, 0.0f);
    CurrentTotals.assign(count, 0.0f);
}

void IncomeStreamClass::Set_Creator_Split_Percentage(float percentage)
{
    if (percentage < 0.0f) {
        Assert_Failed("percentage < 0.0f", __FILE__, __LINE__);
        return;
    }
    if (percentage > 1.0f) {
        Assert_Failed("percentage > 1.0f", __FILE__, __LINE__);
        return;
    }
    if (percentage != percentage) return;   // NaN is neither, and is no percentage
    CreatorSplitPercentage = percentage;
}

void IncomeStreamClass::Set_Interval(float seconds)
{
    BaseInterval = seconds;
    if (NextIntervalFrame < 0) {
        IntervalFrames = Get_Interval_Frames();
        NextIntervalFrame = static_cast<int>(GameModeManager.Get_Current_Frame()) + IntervalFrames;
    }
}

float IncomeStreamClass::Modifier_Value(ModifierList<float>& mods)
{
    mods.Remove_Expired_Modifiers();
    return mods.Get_Modified_Value(Plus<float>(), GreaterThan<float>());
}

float IncomeStreamClass::Get_Amount_Per_Interval()
{
    const float percentage = Modifier_Value(PercentageModifiers);
    const float absolute = Modifier_Value(AbsoluteModifiers);
    return BaseAmount * (1.0f + percentage) + absolute;
}

float IncomeStreamClass::Get_Interval_Seconds()
{
    float seconds = (1.0f + Modifier_Value(IntervalModifiers)) * BaseInterval;
    if (!(seconds >= 1.0f)) seconds = 1.0f;   // NaN too
    return seconds;
}

int IncomeStreamClass::Get_Interval_Frames()
{
    return Seconds_To_Frames(Get_Interval_Seconds(), FrameRoundingType::NEAREST);
}

void IncomeStreamClass::Service(int current_frame)
{
    if (Recipients.empty()) return;
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (mode != nullptr && mode->Is_Setup_Phase_Active()) return;

    if (IntervalFrames <= 0) IntervalFrames = Get_Interval_Frames();
    Distribute(Get_Amount_Per_Interval() / static_cast<float>(IntervalFrames));

    if (current_frame >= NextIntervalFrame) {
        LastIntervalTotals = CurrentTotals;
        CurrentTotals.assign(static_cast<size_t>(PlayerList.Get_Num_Players()), 0.0f);
        IntervalFrames = Get_Interval_Frames();
        if (IntervalFrames <= 0) {
            Assert_Failed("interval_in_frames > 0", __FILE__, __LINE__);
            IntervalFrames = 1;
        }
        NextIntervalFrame = current_frame + IntervalFrames;
    }
}

void IncomeStreamClass::Drop_Missing_Recipients()
{
    for (auto it = Recipients.begin(); it != Recipients.end();) {
        if (PlayerList.Get_Player_By_ID(*it) == nullptr) {
            it = Recipients.erase(it);
        } else {
            ++it;
        }
    }
}

void IncomeStreamClass::Distribute(float amount)
{
    Drop_Missing_Recipients();
    if (Recipients.empty()) return;
    const float count = static_cast<float>(Recipients.size());

    switch (SplitMode) {
    case SPLIT_EVEN:
        for (int id : Recipients) Pay(amount / count, id);
        break;
    case SPLIT_CREATOR: {
        QV_ASSERT(CreatorSplitPercentage >= 0.0f && CreatorSplitPercentage <= 1.0f);
        if (!Has_Recipient(CreatorOwner) || Recipients.size() == 1) {
            // No one else to share with, or no creator's share to take: all of it is paid.
            for (int id : Recipients) Pay(amount / count, id);
            break;
        }
        float creator_share = amount * CreatorSplitPercentage;
        if (creator_share < 0.0f) creator_share = 0.0f;
        if (creator_share > amount) creator_share = amount;
        const float rest = (amount - creator_share) / (count - 1.0f);
        for (int id : Recipients) {
            const float share = id == CreatorOwner ? creator_share : rest;
            if (share > 0.0f) Pay(share, id);
        }
        break;
    }
    case SPLIT_FULL:
        for (int id : Recipients) Pay(amount, id);
        break;
    default:
        Assert_Failed("false", __FILE__, __LINE__);
        break;
    }
}

void IncomeStreamClass::Pay(float amount, int player_id)
{
    PlayerClass* player = PlayerList.Get_Player_By_ID(player_id);
    if (player == nullptr) {
        Assert_Failed("player == NULL", __FILE__, __LINE__);
        return;
    }
    if (player_id >= static_cast<int>(CurrentTotals.size())) {
        CurrentTotals.resize(static_cast<size_t>(player_id) + 1, 0.0f);   // a player list that grew
    }
    CurrentTotals[static_cast<size_t>(player_id)] += amount;
    player->Add_Stream_Income(amount);
    player->Add_Credits(amount);
}
