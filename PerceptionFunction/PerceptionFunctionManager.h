#pragma once
// The function manager, the equation files and the library's start-up call.
//
// The program binds the library at load time. At start-up it calls
// ThePerceptionFunctionManagerClass::Create (a null ThePerceptionFunctionManagerPtr
// afterwards stops start-up), then Init_Perception_DLL with its host bindings, fills
// the token converter, and calls System_Initialize, which reads every equation file
// through the program's own archive manager and keeps one perception function per
// equation, found by name without regard to case.
//
// Equation files: ".\Data\XML\AI\PerceptualEquations\*.XML" (the disk, then the open
// archives). Each child element of the root is one equation: its name is the
// equation's name, its text the equation. A name is unique over all files; the first
// definition found stays.
//
// Rereading (System_Initialize with reread set) reads again only the files the program
// reports as changed, rebuilds their equations in place (pointers the program holds
// stay valid) and refuses new names. Errors go to "PerceptionErrors.txt"; compile
// errors also show the error box once per process. Main thread only.

#include "PerceptionFunction/PerceptionFunction.h"
#include "PerceptionFunction/PerceptionHostBindings.h"
#include "RTS/DatabaseObjectManager.h"
#include "ROZuv/DynamicVector.h"

#include <string>

class MegaFileManagerClass;

// The manager's base is the one instance of the record-manager template the library
// builds; it is exported whole so the programs can walk and look up functions.
extern template class QV_PERCEPTION_API DatabaseObjectManagerClass<PerceptionFunctionClass>;

class QV_PERCEPTION_API ThePerceptionFunctionManagerClass : public DatabaseObjectManagerClass<PerceptionFunctionClass>
{
public:
    // Makes the manager (type name "PerceptionFunctionClass") and stores it in
    // ThePerceptionFunctionManagerPtr; a manager stored before is left alone.
    static void Create();

    explicit ThePerceptionFunctionManagerClass(const std::string& type_name);
    ~ThePerceptionFunctionManagerClass() override;   // System_Shutdown, then the base

    // Reads every equation file (or, rereading, the changed ones). False when no file
    // was found or any file had an error; what compiled stays usable.
    bool System_Initialize(MegaFileManagerClass* mega_manager, bool reread);
    // Deletes every function; pointers the program holds become invalid.
    void System_Shutdown();

protected:
    // Reads one equation file; false when any of its equations had an error.
    bool Read_Equation_File(const std::string& path, bool reread);
    void Cleanup_Object(PerceptionFunctionClass* function) const override;
};

// The one manager; null until Create.
extern QV_PERCEPTION_API ThePerceptionFunctionManagerClass* ThePerceptionFunctionManagerPtr;

// Stores the program's bindings (see PerceptionHostBindings.h) and its mod package
// paths. Reads nothing from them yet: the program fills the token converter first.
QV_PERCEPTION_API void Init_Perception_DLL(PerceptionTokenConverterType*        token_converter,
                                           PerceptionBindTokenCallbackType      bind_token,
                                           PerceptionEvaluateTokenCallbackType  evaluate_token,
                                           PerceptionSeedRandomCallbackType     seed_random,
                                           PerceptionRandomRangeCallbackType    random_range,
                                           PerceptionAllocatorHookType          allocator_hook,
                                           PerceptionFileUnchangedCallbackType  is_file_unchanged,
                                           PerceptionRegisterFileCallbackType   register_file,
                                           PerceptionFindConverterCallbackType  find_converter,
                                           PerceptionSetStateValueCallbackType  set_state_value,
                                           PerceptionResetStateCallbackType     reset_state,
                                           MegaFileManagerClass*                mega_manager,
                                           bool*                                host_flag,
                                           const DynamicVectorClass<std::string>& mod_package_paths);
