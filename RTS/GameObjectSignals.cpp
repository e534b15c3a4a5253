// The signal payloads that game objects send: the unit ability of an ability notice and
// the two players of an owner change.

#include "RTS/GameObject.h"

constinit const RuntimeTypeStruct AbilitySignalDataClass::RuntimeType = {"AbilitySignalDataClass",
                                                                         &SignalDataClass::RuntimeType};
constinit const RuntimeTypeStruct ObjectOwnerChangedDataClass::RuntimeType = {"ObjectOwnerChangedDataClass",
                                                                              &SignalDataClass::RuntimeType};

const RuntimeTypeStruct* AbilitySignalDataClass::Get_Runtime_Type() const
{
    return &RuntimeType;
}

const RuntimeTypeStruct* ObjectOwnerChangedDataClass::Get_Runtime_Type() const
{
    return &RuntimeType;
}

