#pragma once
// The income streams of one game mode, in creation order. The mode creates the
// manager in a tactical game played by multiplayer rules, services it once per frame
// and destroys it at shutdown; the manager owns its streams.

#include "RTS/IncomeStream.h"

#include <cstdint>
#include <list>
#include <vector>

class IncomeStreamManagerClass
{
public:
    IncomeStreamManagerClass() = default;
    ~IncomeStreamManagerClass() { Clear(); }
    IncomeStreamManagerClass(const IncomeStreamManagerClass&) = delete;
    IncomeStreamManagerClass& operator=(const IncomeStreamManagerClass&) = delete;

    // A new stream for the creating object (type, id, owner), appended to the list.
    IncomeStreamClass* Create_Income_Stream(const GameObjectTypeClass* creator_type, int32_t creator_id,
                                            int creator_owner);
    // False for null and (reported) for a stream this manager does not hold.
    bool Destroy_Income_Stream(IncomeStreamClass* stream);

    std::vector<IncomeStreamClass*> Get_Streams_Of_Object(int32_t object_id) const;
    std::vector<IncomeStreamClass*> Get_Streams_Of_Type_For_Player(const GameObjectTypeClass* type,
                                                                   int player_id) const;
    // Every stream in list order; a null entry is reported and removed.
    void Service(int current_frame);
    // Destroys every stream, front to back.
    void Clear();

    int Get_Count() const { return static_cast<int>(IncomeStreamList.size()); }

private:
    std::list<IncomeStreamClass*> IncomeStreamList;   // owned; creation order
};
