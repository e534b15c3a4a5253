#pragma once
// What the library knows of the program that loaded it.
//
// Init_Perception_DLL stores the program's bindings once at start-up: the perception
// token converter, the host callbacks, the program's archive manager and a host flag.
// Every part of the library reads them from here. The library never looks inside a
// perception context; it only passes the program's pointers back to the callbacks.
//
// The library's error report also lives here: each error is a line in
// "PerceptionErrors.txt" (emptied by the first error of a run), optionally the
// perception error box (shown at most once per process), and an assertion raised by
// the caller. Process-wide, unguarded state: main thread only.

#include "RTS/AI/Perception/PerceptionEvaluationState.h"
#include "RTS/AI/Perception/PerceptionTokenType.h"
#include "RTS/DynamicEnumConversion.h"
#include "ROZuv/Log.h"

#include <string>

class DatabaseUIntConversionClass;
class MegaFileManagerClass;
class PerceptionContextClass;
class PerceptionFunctionClass;

// The host bindings, in the order Init_Perception_DLL takes them.
using PerceptionTokenConverterType        = DynamicEnumConversionClass<PerceptionTokenType>;
using PerceptionBindTokenCallbackType     = bool (*)(PerceptionContextClass* context, PerceptionTokenType token, PerceptionTokenType source);
using PerceptionEvaluateTokenCallbackType = bool (*)(const PerceptionContextClass* context, PerceptionEvaluationStateClass& state, double& result);
using PerceptionSeedRandomCallbackType    = void (*)(const PerceptionContextClass& context, const PerceptionFunctionClass& function);
using PerceptionRandomRangeCallbackType   = float (*)(float low, float high);
using PerceptionAllocatorHookType         = void* (*)(unsigned int size);
using PerceptionFileUnchangedCallbackType = bool (*)(const std::string& path);
using PerceptionRegisterFileCallbackType  = void (*)(const std::string& path);
using PerceptionFindConverterCallbackType = const DatabaseUIntConversionClass* (*)(const std::string& name);
using PerceptionSetStateValueCallbackType = bool (PerceptionEvaluationStateClass::*)(PerceptionTokenType token, double value);
using PerceptionResetStateCallbackType    = void (PerceptionEvaluationStateClass::*)();

struct PerceptionHostBindingsStruct
{
    PerceptionTokenConverterType*       TokenConverter = nullptr;   // token names to values
    PerceptionBindTokenCallbackType     BindToken = nullptr;        // rebind a token in a context
    PerceptionEvaluateTokenCallbackType EvaluateToken = nullptr;    // evaluate a state's token path
    PerceptionSeedRandomCallbackType    SeedRandom = nullptr;       // before every evaluation
    PerceptionRandomRangeCallbackType   RandomRange = nullptr;      // draw between two bounds
    PerceptionAllocatorHookType         AllocatorHook = nullptr;    // kept, never called
    PerceptionFileUnchangedCallbackType IsFileUnchanged = nullptr;  // rereads skip unchanged files
    PerceptionRegisterFileCallbackType  RegisterFile = nullptr;     // a file read cleanly
    PerceptionFindConverterCallbackType FindConverter = nullptr;    // value converter by name
    PerceptionSetStateValueCallbackType SetStateValue = nullptr;    // bind one parameter value
    PerceptionResetStateCallbackType    ResetState = nullptr;       // empty a state after use
    bool*                               HostFlag = nullptr;         // kept, never read
};

// The library's one record of the program's bindings.
PerceptionHostBindingsStruct& Get_Perception_Host_Bindings();

// The file every error of the library is written to.
inline constexpr const char* PERCEPTION_ERROR_FILE_NAME = "PerceptionErrors.txt";

// Writes one error line (printf-style) to the error file and, when show_box is set,
// shows the perception error box unless it was shown before in this process. The
// caller raises its own assertion afterwards.
void Report_Perception_Error(bool show_box, const char* format, ...) QV_PRINTF_FORMAT(2, 3);

// Tests only: the error box may be shown again, as in a fresh process.
void Reset_Perception_Error_Box_For_Test();
