#pragma once
// The managers of the AI's named records: goal proposal function sets, goal types,
// templates, plan definitions and evaluator scripts. The database conversion system
// creates them empty in the first start-up step, so field tables can name them as
// converters; the AI data manager fills them.
//
// The least interface until the AI data is built: the records are only declared, and
// nothing can add one yet, so the managers stay empty.

#include "RTS/DatabaseObjectManager.h"

#include <string>

class AIGoalProposalFunctionSetClass;
class AIGoalTypeClass;
class AITemplateClass;
class PlanDefinitionClass;
class LuaScriptClass;

// A manager of records of kind T that none are added to yet.
template <class T>
class AIRecordManagerClass : public DatabaseObjectManagerClass<T>
{
public:
    explicit AIRecordManagerClass(const std::string& type_name) : DatabaseObjectManagerClass<T>(type_name) {}

protected:
    void Cleanup_Object(T* object) const override { QV_ASSERT(object == nullptr); }
};

class TheAIGoalProposalFunctionSetManagerClass : public AIRecordManagerClass<AIGoalProposalFunctionSetClass>
{
public:
    using AIRecordManagerClass::AIRecordManagerClass;
};

class TheAIGoalTypeManagerClass : public AIRecordManagerClass<AIGoalTypeClass>
{
public:
    using AIRecordManagerClass::AIRecordManagerClass;
};

class TheAITemplateManagerClass : public AIRecordManagerClass<AITemplateClass>
{
public:
    using AIRecordManagerClass::AIRecordManagerClass;
};

class PlanDefinitionManagerClass : public AIRecordManagerClass<PlanDefinitionClass>
{
public:
    using AIRecordManagerClass::AIRecordManagerClass;
};

class TheEvaluatorScriptManagerClass : public AIRecordManagerClass<LuaScriptClass>
{
public:
    using AIRecordManagerClass::AIRecordManagerClass;
};
