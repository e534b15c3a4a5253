#pragma once
// The AI data manager as the shell's hot reload sees it so far: which registered AI
// data files (perception equations included) changed since they were read, and
// re-reading the changed ones.
//
// The least interface until the AI data is built, on the same file tracking as the
// object types.

#include "RTS/GameObjectTypeManager.h"

class AIDataManagerClass : public GameObjectTypeManagerClass
{
public:
    // Re-reads the changed perception functions, goal types and other AI data.
    virtual void Reload_Changed_Data() { Reload_Object_Types(); }
};

inline AIDataManagerClass  DefaultAIDataManager;
inline AIDataManagerClass* TheAIDataManager = &DefaultAIDataManager;
inline AIDataManagerClass* Get_AI_Data_Manager() { return TheAIDataManager; }
