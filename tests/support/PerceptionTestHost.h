#pragma once
// A fake program for the perception-function library: the token converter, every host
// callback and a record of what the library asked for, in order.
//
// One host at a time is current; Install hands its bindings to the library through
// Init_Perception_DLL. Lookups are answered from a table of token paths ("A.B", as the
// tokens were added) and fail for any other path; a path ending in "Function_<name>"
// evaluates the manager's function of that name (a nested evaluation). The random generator is reseeded to
// one fixed value before every evaluation, so equal evaluations draw equal numbers.
//
// PerceptionHostTest is a fixture around it: a recorded log in a scratch folder (the
// error file lands there too), assertion boxes off, a scripted message-box provider,
// the error box allowed again, a fresh function manager and an archive manager.

#include "RecordingLog.h"
#include "ScriptedMessageBox.h"

#include "PerceptionFunction/PerceptionFunctionManager.h"
#include "RTS/AI/Perception/PerceptionEvaluationState.h"
#include "RTS/DynamicEnumConversion.h"
#include "ROZuv/DatabaseUIntConversion.h"
#include "ROZuv/MegaFileManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The program's perception context, as far as the fake program needs one.
class PerceptionContextClass
{
public:
    explicit PerceptionContextClass(int id = 0) : Id(id) {}
    int Id;
};

class PerceptionTestHostClass
{
public:
    // One lookup as the program saw it.
    struct LookupStruct
    {
        std::string                                     Path;         // token names joined by "."
        std::vector<std::pair<std::string, uint64_t>>   Parameters;   // (token name, value bits) in the order bound
        double Number(size_t index) const;                             // a parameter as a double
        std::string Text(size_t index) const;                          // a parameter as the text it points at
    };

    PerceptionTestHostClass();
    ~PerceptionTestHostClass();
    PerceptionTestHostClass(const PerceptionTestHostClass&)            = delete;
    PerceptionTestHostClass& operator=(const PerceptionTestHostClass&) = delete;

    // Hands every binding to the library (the archive manager may be null).
    void Install(MegaFileManagerClass* mega_manager);
    void Install(MegaFileManagerClass* mega_manager, const DynamicVectorClass<std::string>& mod_paths);

    // A token with the next free value.
    PerceptionTokenType Add_Token(const std::string& name);
    // The answer to a lookup of path ("A.B", the tokens as added).
    void Set_Value(const std::string& path, double value) { Values[path] = value; }
    // A converter the equations may name.
    void Add_Converter(const std::string& name, const DatabaseUIntConversionClass* converter) { Converters[name] = converter; }

    DynamicEnumConversionClass<PerceptionTokenType>& Converter() { return TokenConverter; }

    // What the library asked, in order: "seed <function>", "lookup <path>",
    // "bind <token>=<source>", "random <low>,<high>", "register <path>", "unchanged? <path>".
    std::vector<std::string>  Events;
    std::vector<LookupStruct> Lookups;
    std::set<std::string>     UnchangedFiles;     // paths the program reports unchanged
    std::vector<std::string>  RegisteredFiles;    // in the order registered
    bool                      HostFlag = false;

private:
    static bool  Bind_Token(PerceptionContextClass* context, PerceptionTokenType token, PerceptionTokenType source);
    static bool  Evaluate_Token(const PerceptionContextClass* context, PerceptionEvaluationStateClass& state, double& result);
    static void  Seed_Random(const PerceptionContextClass& context, const PerceptionFunctionClass& function);
    static float Random_Range(float low, float high);
    static bool  Is_File_Unchanged(const std::string& path);
    static void  Register_File(const std::string& path);
    static const DatabaseUIntConversionClass* Find_Converter(const std::string& name);

    DynamicEnumConversionClass<PerceptionTokenType>          TokenConverter;
    std::map<std::string, double>                            Values;
    std::map<std::string, const DatabaseUIntConversionClass*> Converters;
    uint32_t                                                 RandomSeed = 0;
    int32_t                                                  NextToken = 0;
};

// A converter over a fixed table of words, for converter lookups in equations. It
// records every text it was asked to convert.
class PerceptionTestConverterClass : public DatabaseUIntConversionClass
{
public:
    PerceptionTestConverterClass(const std::string& name, std::map<std::string, uint64_t> words)
        : DatabaseUIntConversionClass(name), Words(std::move(words)) {}
    bool String_To_UInt(const std::string& text, uint64_t& value) const override;
    std::string UInt_To_String(uint64_t value) const override;
    mutable std::vector<std::string> Asked;

private:
    std::map<std::string, uint64_t> Words;
};

class PerceptionHostTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles text as a function named "Test" and evaluates it; false when either fails.
    bool Evaluate_Text(const std::string& text, double& result);
    // Whether the assertion handler reported this condition text; Forget_Reports restarts.
    bool Reported(const std::string& expression) const;
    void Forget_Reports();
    // The error file's lines without their time-stamp prefixes.
    std::string Error_File() const;
    // Perception error boxes shown so far.
    int Error_Boxes() const;

    RecordingLog                            Log;
    ScriptedMessageBox                      Boxes;
    std::unique_ptr<PerceptionTestHostClass> Host;
    std::unique_ptr<MegaFileManagerClass>   Archives;
    PerceptionContextClass                  Context{7};
};
