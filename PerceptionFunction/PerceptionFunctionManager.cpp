#include "PerceptionFunction/PerceptionFunctionManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/MegaFileManager.h"
#include "ROZuv/Version.h"
#include "ROZuv/XMLDatabase.h"

#include <new>

// The record-manager template, built here once and exported for the programs.
template class DatabaseObjectManagerClass<PerceptionFunctionClass>;

ThePerceptionFunctionManagerClass* ThePerceptionFunctionManagerPtr = nullptr;

namespace {

const char* const EQUATION_FOLDER  = ".\\Data\\XML\\AI\\PerceptualEquations\\";
const char* const EQUATION_PATTERN = "*.XML";
const char* const MANAGER_TYPE_NAME = "PerceptionFunctionClass";

// Reports an error of the file reading: a line in the error file (no box), an assertion.
#define QV_FILE_ERROR(...)                           \
    do {                                             \
        Report_Perception_Error(false, __VA_ARGS__); \
        QV_ASSERT(false);                            \
    } while (0)

} // namespace

// --- Start-up call -----------------------------------------------------------------

void Init_Perception_DLL(PerceptionTokenConverterType*          token_converter,
                         PerceptionBindTokenCallbackType        bind_token,
                         PerceptionEvaluateTokenCallbackType    evaluate_token,
                         PerceptionSeedRandomCallbackType       seed_random,
                         PerceptionRandomRangeCallbackType      random_range,
                         PerceptionAllocatorHookType            allocator_hook,
                         PerceptionFileUnchangedCallbackType    is_file_unchanged,
                         PerceptionRegisterFileCallbackType     register_file,
                         PerceptionFindConverterCallbackType    find_converter,
                         PerceptionSetStateValueCallbackType    set_state_value,
                         PerceptionResetStateCallbackType       reset_state,
                         MegaFileManagerClass*                  mega_manager,
                         bool*                                  host_flag,
                         const DynamicVectorClass<std::string>& mod_package_paths)
{
    PerceptionHostBindingsStruct& host = Get_Perception_Host_Bindings();
    host.TokenConverter  = token_converter;
    host.BindToken       = bind_token;
    host.EvaluateToken   = evaluate_token;
    host.SeedRandom      = seed_random;
    host.RandomRange     = random_range;
    host.AllocatorHook   = allocator_hook;
    host.IsFileUnchanged = is_file_unchanged;
    host.RegisterFile    = register_file;
    host.FindConverter   = find_converter;
    host.SetStateValue   = set_state_value;
    host.ResetState      = reset_state;

    // The library's file code runs on the program's archive manager and its lock.
    if (TheMegaFileManager != nullptr) {
        Assert_Failed("TheMegaFileManager == NULL", __FILE__, __LINE__);
    }
    TheMegaFileManager = mega_manager;
    host.HostFlag = host_flag;

    // The library's own copy of the build-version text, built from its record now.
    Get_Version_Text();

    // The library's file code searches the program's mod folders too.
    if (FileClass::Get_Mod_Package_File_Paths().Get_Count() != 0) {
        Assert_Failed("FileClass::Get_Mod_Package_File_Paths().Get_Count()==0", __FILE__, __LINE__);
    }
    for (int i = 0; i < mod_package_paths.Count(); ++i) {
        if (!mod_package_paths[i].empty()) {
            FileClass::Add_Mod_Package_File_Path(mod_package_paths[i]);
        }
    }
}

// --- The manager -----------------------------------------------------------------

void ThePerceptionFunctionManagerClass::Create()
{
    ThePerceptionFunctionManagerPtr = new (std::nothrow) ThePerceptionFunctionManagerClass(MANAGER_TYPE_NAME);
}

ThePerceptionFunctionManagerClass::ThePerceptionFunctionManagerClass(const std::string& type_name)
    : DatabaseObjectManagerClass<PerceptionFunctionClass>(type_name)
{
}

ThePerceptionFunctionManagerClass::~ThePerceptionFunctionManagerClass()
{
    System_Shutdown();
}

void ThePerceptionFunctionManagerClass::System_Shutdown()
{
    Cleanup();
}

void ThePerceptionFunctionManagerClass::Cleanup_Object(PerceptionFunctionClass* function) const
{
    delete function;
}

// Every file the search finds is read in the order found; at start-up each is read and
// registered, on a reread only those the program does not report unchanged. A file
// with any error is not registered, so the next reread tries it again.
bool ThePerceptionFunctionManagerClass::System_Initialize(MegaFileManagerClass* mega_manager, bool reread)
{
    bool result = true;
    const PerceptionHostBindingsStruct& host = Get_Perception_Host_Bindings();
    std::string pattern = std::string(EQUATION_FOLDER) + EQUATION_PATTERN;
    FindFileDataStruct find_data{};
    FindHandleType file_handle = mega_manager != nullptr ? mega_manager->Subfile_Find_First(pattern.c_str(), &find_data)
                                                         : INVALID_HANDLE_VALUE;
    if (file_handle == INVALID_HANDLE_VALUE) {
        QV_FILE_ERROR("Unable to find any percpetion function definition files!\n");
        return false;
    }
    do {
        std::string name = find_data.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = std::string(EQUATION_FOLDER) + name;
        if (reread && host.IsFileUnchanged != nullptr && host.IsFileUnchanged(path)) {
            continue;
        }
        if (Read_Equation_File(path, reread)) {
            if (host.RegisterFile != nullptr) {
                host.RegisterFile(path);
            }
        } else {
            QV_FILE_ERROR("Unable to fully read perceptual equation file: %s!\n", path.c_str());
            result = false;
        }
    } while (mega_manager->Subfile_Find_Next(file_handle, &find_data));
    if (!mega_manager->Subfile_Find_Close(file_handle)) {
        Assert_Failed("mega_manager->Subfile_Find_Close(file_handle)", __FILE__, __LINE__);
    }
    return result;
}

// One equation per child element of the root. A name seen before keeps its first
// definition; a reread rebuilds known names in place and refuses new ones.
bool ThePerceptionFunctionManagerClass::Read_Equation_File(const std::string& path, bool reread)
{
    XMLDatabase database;
    if (FAILED(database.Parse_File(path, true))) {
        QV_FILE_ERROR("Unable to open XML file: %s!\n", path.c_str());
        return false;
    }
    bool result = true;
    do {
        std::string name;
        if (FAILED(database.Get_Key(&name))) {
            QV_FILE_ERROR("Unable to retrieve a key in XML file %s!  Probably an XML format error.\n", path.c_str());
            result = false;
            continue;
        }
        PerceptionFunctionClass* existing = Get_Managed_Object(name);
        if (existing != nullptr && !reread) {
            QV_FILE_ERROR("Equation %s (file %s) already exists in the equation manager!\n", name.c_str(), path.c_str());
            result = false;
            continue;
        }
        if (existing == nullptr && reread) {
            QV_FILE_ERROR("XML rereads do not allow for new equations: equation %s (file %s)!\n", name.c_str(), path.c_str());
            result = false;
            continue;
        }
        std::string text;
        if (FAILED(database.Get_Value(&text))) {
            QV_FILE_ERROR("Unable to retrieve a value in XML file %s!  Probably an XML format error.\n", path.c_str());
            result = false;
            continue;
        }
        if (existing != nullptr) {
            // A failed rebuild has reported itself; the file still counts as read.
            existing->Rebuild(text);
            continue;
        }
        PerceptionFunctionClass* function = PerceptionFunctionClass::Build(text, name);
        if (function == nullptr) {
            QV_FILE_ERROR("Equation %s (file %s) was not successfully parsed!\n", name.c_str(), path.c_str());
            result = false;
            continue;
        }
        Add_Managed_Object(name, function);
    } while (SUCCEEDED(database.Next_Sibling()));
    return result;
}
