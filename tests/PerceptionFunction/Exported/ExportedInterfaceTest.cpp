// A program that binds augurlib the way the game programs do: it links nothing of the
// library but libaugurlib.so and uses only the exported interface. Its own callbacks
// stand in for the program's; it has no token converter and no archive manager, so it
// compiles and evaluates equations of numbers only.

#include "PerceptionFunction/PerceptionFunctionManager.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

class PerceptionContextClass
{
};

namespace {

int SeedCount = 0;

bool Bind_Token(PerceptionContextClass*, PerceptionTokenType, PerceptionTokenType) { return true; }
bool Evaluate_Token(const PerceptionContextClass*, PerceptionEvaluationStateClass&, double&) { return false; }
void Seed_Random(const PerceptionContextClass&, const PerceptionFunctionClass&) { ++SeedCount; }
float Random_Range(float low, float) { return low; }
bool Is_File_Unchanged(const std::string&) { return false; }
void Register_File(const std::string&) {}
const DatabaseUIntConversionClass* Find_Converter(const std::string&) { return nullptr; }

// The path of the loaded libaugurlib.so (an exported variable may live in the program
// itself, copied there at link time, so the loaded objects are searched by name).
int Find_Library(struct dl_phdr_info* info, size_t, void* data)
{
    std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (name.find("libaugurlib.so") != std::string::npos) {
        *static_cast<std::string*>(data) = name;
        return 1;
    }
    return 0;
}

std::string Library_Path()
{
    std::string path;
    dl_iterate_phdr(Find_Library, &path);
    return path;
}

// The demangled names of the library's defined dynamic symbols; false without nm.
bool Exported_Symbols(const std::string& path, std::vector<std::string>& names)
{
    std::string command = "nm -D --defined-only --demangle '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // "<address> <kind> <name>"
        size_t first = text.find(' ');
        size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
        if (second != std::string::npos) {
            names.push_back(text.substr(second + 1));
        }
    }
    return pclose(pipe) == 0 && !names.empty();
}

bool Starts_With(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TEST(ExportedInterfaceTest, AProgramStartsTheLibraryAndEvaluatesAnEquation)
{
    ASSERT_EQ(ThePerceptionFunctionManagerPtr, nullptr);
    ThePerceptionFunctionManagerClass::Create();
    ASSERT_NE(ThePerceptionFunctionManagerPtr, nullptr);

    bool host_flag = false;
    DynamicVectorClass<std::string> mod_paths;
    Init_Perception_DLL(nullptr, Bind_Token, Evaluate_Token, Seed_Random, Random_Range, nullptr, Is_File_Unchanged,
                        Register_File, Find_Converter, &PerceptionEvaluationStateClass::Perception_Set_State_Value_Callback,
                        &PerceptionEvaluationStateClass::Perception_Reset_State_Callback, nullptr, &host_flag, mod_paths);

    std::unique_ptr<PerceptionFunctionClass> function(PerceptionFunctionClass::Build("(1 + 2) * 3 - 8 / 4 >= 7", "Sum"));
    ASSERT_NE(function, nullptr);
    PerceptionContextClass context;
    double result = -1.0;
    ASSERT_TRUE(function->Evaluate(context, result));
    EXPECT_EQ(result, 1.0);
    EXPECT_EQ(SeedCount, 1);
    EXPECT_EQ(function->Get_Name(), "Sum");
    EXPECT_EQ(function->Get_Perception_Token_String(), "Function_Sum");

    EXPECT_EQ(ThePerceptionFunctionManagerPtr->Get_Managed_Object("Sum"), nullptr);
    EXPECT_TRUE(ThePerceptionFunctionManagerPtr->Get_Iterator() == ThePerceptionFunctionManagerPtr->Get_Iterator_End());
    ThePerceptionFunctionManagerPtr->System_Shutdown();

    // The manager is freed by the library that made it, through its virtual destructor.
    delete ThePerceptionFunctionManagerPtr;
    ThePerceptionFunctionManagerPtr = nullptr;
}

namespace {

// The library's interface, entry by entry: a name with its opening parenthesis names
// one overload, a bare name every overload. The copy operations of the function and
// of both managers are not there: they are deleted, since a copy would delete the same
// nodes or functions twice. The type information of the classes with tables goes with
// them: a program whose code checks dynamic types (the undefined-behaviour sanitizer
// does) needs it at link time.
const char* const INTERFACE[] = {
    "Init_Perception_DLL",
    "ThePerceptionFunctionManagerPtr",
    "PerceptionFunctionClass::PerceptionFunctionClass()",
    "PerceptionFunctionClass::~PerceptionFunctionClass()",
    "vtable for PerceptionFunctionClass",
    "typeinfo for PerceptionFunctionClass",
    "typeinfo name for PerceptionFunctionClass",
    "PerceptionFunctionClass::Add_Node",
    "PerceptionFunctionClass::Build",
    "PerceptionFunctionClass::Evaluate",
    "PerceptionFunctionClass::Get_Name",
    "PerceptionFunctionClass::Get_Perception_Token_String",
    "PerceptionFunctionClass::Rebuild",
    "PerceptionFunctionClass::Reset",
    "PerceptionFunctionCallClass::PerceptionFunctionCallClass()",
    "PerceptionFunctionCallClass::PerceptionFunctionCallClass(PerceptionFunctionCallClass const&)",
    "PerceptionFunctionCallClass::~PerceptionFunctionCallClass()",
    "PerceptionFunctionCallClass::operator=",
    "PerceptionFunctionCallClass::Add_Binding",
    "PerceptionFunctionCallClass::Create",
    "PerceptionFunctionCallClass::Evaluate",
    "PerceptionFunctionCallClass::Set_Function",
    "ThePerceptionFunctionManagerClass::ThePerceptionFunctionManagerClass(std::",
    "ThePerceptionFunctionManagerClass::~ThePerceptionFunctionManagerClass()",
    "vtable for ThePerceptionFunctionManagerClass",
    "typeinfo for ThePerceptionFunctionManagerClass",
    "typeinfo name for ThePerceptionFunctionManagerClass",
    "ThePerceptionFunctionManagerClass::Cleanup_Object",
    "ThePerceptionFunctionManagerClass::Create",
    "ThePerceptionFunctionManagerClass::Read_Equation_File",
    "ThePerceptionFunctionManagerClass::System_Initialize",
    "ThePerceptionFunctionManagerClass::System_Shutdown",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::DatabaseObjectManagerClass(std::",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::~DatabaseObjectManagerClass()",
    "vtable for DatabaseObjectManagerClass<PerceptionFunctionClass>",
    "typeinfo for DatabaseObjectManagerClass<PerceptionFunctionClass>",
    "typeinfo name for DatabaseObjectManagerClass<PerceptionFunctionClass>",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::Add_Managed_Object",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::Cleanup",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::Get_Iterator",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::Get_Iterator_End",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::Get_Managed_Object",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::Remove_Managed_Object",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::String_To_UInt",
    "DatabaseObjectManagerClass<PerceptionFunctionClass>::UInt_To_String",
};

// Whether a demangled symbol is the entry: a bare name must end there, or be followed by
// its parameters or an ABI tag (so Get_Iterator is not Get_Iterator_End).
bool Is_Entry(const std::string& symbol, const std::string& entry)
{
    if (!Starts_With(symbol, entry)) {
        return false;
    }
    char last = entry.back();
    if (last == '(' || last == ')' || last == ':') {
        return true;
    }
    return symbol.size() == entry.size() || symbol[entry.size()] == '(' || symbol[entry.size()] == '[';
}

} // namespace

TEST(ExportedInterfaceTest, ExactlyTheInterfaceIsExported)
{
    std::string path = Library_Path();
    ASSERT_FALSE(path.empty());
    std::vector<std::string> names;
    if (!Exported_Symbols(path, names)) {
        GTEST_SKIP() << "nm is not available";
    }
    std::set<std::string> found;
    for (const std::string& name : names) {
        bool known = false;
        for (const char* entry : INTERFACE) {
            if (Is_Entry(name, entry)) {
                known = true;
                found.insert(entry);
            }
        }
        EXPECT_TRUE(known) << "exported but not part of the interface: " << name;
    }
    for (const char* entry : INTERFACE) {
        EXPECT_TRUE(found.count(entry)) << "not exported: " << entry;
    }
}

// A global of the core code under the name the library's own copy uses, defined by the
// program and visible to shared libraries. Were the library's file code to bind to the
// program's globals instead of its own, the archive manager handed to it would land here.
__attribute__((visibility("default"))) MegaFileManagerClass* TheMegaFileManager = nullptr;

TEST(ExportedInterfaceTest, TheLibraryKeepsItsCoreCodeToItself)
{
    bool host_flag = false;
    DynamicVectorClass<std::string> mod_paths;
    int stand_in = 0;   // never used as an archive manager: nothing is read
    Init_Perception_DLL(nullptr, Bind_Token, Evaluate_Token, Seed_Random, Random_Range, nullptr, Is_File_Unchanged,
                        Register_File, Find_Converter, &PerceptionEvaluationStateClass::Perception_Set_State_Value_Callback,
                        &PerceptionEvaluationStateClass::Perception_Reset_State_Callback,
                        reinterpret_cast<MegaFileManagerClass*>(&stand_in), &host_flag, mod_paths);
    EXPECT_EQ(TheMegaFileManager, nullptr);
}
