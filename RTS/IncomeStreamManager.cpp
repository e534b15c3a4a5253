#include "RTS/IncomeStreamManager.h"

#include "ROZuv/Assert.h"

#include <algorithm>

IncomeStreamClass* IncomeStreamManagerClass::Create_Income_Stream(const GameObjectTypeClass* creator_type,
                                                                  int32_t creator_id, int creator_owner)
{
    IncomeStreamClass* stream = new IncomeStreamClass(creator_type, creator_id, creator_owner);
    IncomeStreamList.push_back(stream);
    return stream;
}

bool IncomeStreamManagerClass::Destroy_Income_Stream(IncomeStreamClass* stream)
{
    if (stream == nullptr) return false;
    auto it = std::find(IncomeStreamList.begin(), IncomeStreamList.end(), stream);
    if (it == IncomeStreamList.end()) {
        Assert_Failed("it == IncomeStreamList.end()", __FILE__, __LINE__);
        return false;
    }
    IncomeStreamList.erase(it);
    delete stream;
    return true;
}

std::vector<IncomeStreamClass*> IncomeStreamManagerClass::Get_Streams_Of_Object(int32_t object_id) const
{
    std::vector<IncomeStreamClass*> streams;
    for (IncomeStreamClass* stream : IncomeStreamList) {
        if (stream != nullptr && stream->Get_Creator_ID() == object_id) streams.push_back(stream);
    }
    return streams;
}

std::vector<IncomeStreamClass*> IncomeStreamManagerClass::Get_Streams_Of_Type_For_Player(
    const GameObjectTypeClass* type, int player_id) const
{
    std::vector<IncomeStreamClass*> streams;
    for (IncomeStreamClass* stream : IncomeStreamList) {
        if (stream != nullptr && stream->Get_Creator_Type() == type && stream->Has_Recipient(player_id)) {
            streams.push_back(stream);
        }
    }
    return streams;
}

void IncomeStreamManagerClass::Service(int current_frame)
{
    for (auto it = IncomeStreamList.begin(); it != IncomeStreamList.end();) {
        if (*it == nullptr) {
            Assert_Failed("income_stream == NULL", __FILE__, __LINE__);
            it = IncomeStreamList.erase(it);
            continue;
        }
        (*it)->Service(current_frame);
        ++it;
    }
}

void IncomeStreamManagerClass::Clear()
{
    while (!IncomeStreamList.empty()) {
        IncomeStreamClass* stream = IncomeStreamList.front();
        IncomeStreamList.pop_front();
        delete stream;
    }
}
