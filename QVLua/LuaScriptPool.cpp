// The script pool, the scripts checksum, per-save collection, reloading changed
// scripts and the check that every script parses.

#include "QVLua/LuaScript.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFileManager.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <map>

namespace
{

typedef std::vector<SmartPtr<LuaScriptClass>> CopyListType;

// By name: the iteration order is the same on every machine, which the partial
// checksum's choice of entries relies on.
std::map<std::string, CopyListType> ScriptPool;

SmartPtr<LuaScriptClass> Load_New_Script(const char* name, const char* failure_text)
{
    SmartPtr<LuaScriptClass> script(new LuaScriptClass);
    if (!script->Load_From_File(name)) {
        QV_LUA_REPORT(failure_text);
        if (script->Get_State() != nullptr) script->Release_State();
        return SmartPtr<LuaScriptClass>();
    }
    return script;
}

std::string Upper_Base_Name(const std::string& path)
{
    std::string text = path;
    size_t slash = text.find_last_of("\\/");
    if (slash != std::string::npos) text.erase(0, slash + 1);
    size_t dot = text.find_last_of('.');
    if (dot != std::string::npos) text.erase(dot);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

int Stride(size_t count, bool partial)
{
    if (!partial) return 1;
    int stride = static_cast<int>(static_cast<double>(count) / 3.0 + 0.5);
    return (stride < 2) ? 1 : stride;
}

}   // namespace

// Pool bookkeeping of one script, for the pool's own functions.
class LuaScriptPoolAccess
{
public:
    static void Set_Flags(LuaScriptClass* script, bool in_use, bool pooled)
    {
        script->InUse = in_use;
        script->Pooled = pooled;
    }
    static void Set_Pooled(LuaScriptClass* script, bool pooled) { script->Pooled = pooled; }
    static void Set_New_State(LuaScriptClass* script) { script->NewState = true; }
    static void Hand_Out(LuaScriptClass* script, bool pooled)
    {
        script->Pooled = pooled;
        script->InUse = true;
        script->ExitFlag = false;
        script->CurrentThread = -1;
    }
    static void Mark_Stale(LuaScriptClass* script) { script->Stale = true; }
    static void Count_CRC(LuaScriptClass* script) { script->CRCCount++; }
    static int& Save_Generation(LuaScriptClass* script) { return script->SaveGeneration; }
};

SmartPtr<LuaScriptClass> LuaScriptClass::Get_Pooled_Script(const char* name, bool free_idle_first)
{
    std::string key = (name != nullptr) ? name : "";
    auto entry = ScriptPool.find(key);
    if (free_idle_first && entry != ScriptPool.end()) {
        for (SmartPtr<LuaScriptClass>& copy : entry->second) {
            LuaScriptPoolAccess::Set_Pooled(copy.Get(), false);
            if (!copy->Is_In_Use() && copy->Get_State() != nullptr) copy->Release_State();
        }
        entry->second.clear();
    }
    SmartPtr<LuaScriptClass> script;
    bool pooled = true;
    if (entry != ScriptPool.end()) {
        for (auto it = entry->second.rbegin(); it != entry->second.rend(); ++it) {
            if (!(*it)->Is_In_Use()) {
                script = *it;
                break;
            }
        }
        if (!script) {
            script = Load_New_Script(key.c_str(), "!script->Load_From_File(name)");
            if (!script) return script;
            entry->second.push_back(script);
            LuaScriptPoolAccess::Set_New_State(script.Get());
        }
    } else {
        script = Load_New_Script(key.c_str(), "!script->Load_From_File(name)");
        if (!script) return script;
        SmartPtr<LuaVar> wanted = script->Map_Global_From_Lua("ScriptPoolCount");
        LuaNumber* count_value = QV_Dynamic_Cast<LuaNumber>(wanted.Get());
        int count = (count_value != nullptr) ? static_cast<int>(count_value->Value) : 0;
        if (count_value != nullptr && count == 0) {
            pooled = false;
        } else {
            auto inserted = ScriptPool.emplace(key, CopyListType());
            if (!inserted.second) QV_LUA_REPORT("retval.second");
            CopyListType& copies = inserted.first->second;
            copies.push_back(script);
            for (int i = 1; i < count; ++i) {
                SmartPtr<LuaScriptClass> copy = Load_New_Script(key.c_str(), "!new_script->Load_From_File(name)");
                if (!copy) break;
                copies.push_back(copy);
                LuaScriptPoolAccess::Set_New_State(copy.Get());
                LuaScriptPoolAccess::Set_Pooled(copy.Get(), true);
            }
        }
        LuaScriptPoolAccess::Set_New_State(script.Get());
    }
    LuaScriptPoolAccess::Hand_Out(script.Get(), pooled);
    return script;
}

void LuaScriptClass::Free_Script_Pool()
{
    for (auto& entry : ScriptPool) {
        for (SmartPtr<LuaScriptClass>& copy : entry.second) {
            if (copy->Is_In_Use()) {
                Debug_Printf("LuaScript::Free_Script_Pool -- Script: %s:%8.8X is still in use.\n", entry.first.c_str(),
                             static_cast<unsigned>(copy->Get_Instance_ID()));
                copy->Dump_References();
                LuaScriptPoolAccess::Set_Pooled(copy.Get(), false);
            } else {
                LuaScriptPoolAccess::Set_Pooled(copy.Get(), false);
                if (copy->Get_State() != nullptr) copy->Release_State();
            }
        }
    }
    ScriptPool.clear();
}

LuaScriptClass* LuaScriptClass::Find_Active_Pooled_Script(const char* name)
{
    auto entry = ScriptPool.find((name != nullptr) ? name : "");
    if (entry == ScriptPool.end()) return nullptr;
    for (SmartPtr<LuaScriptClass>& copy : entry->second) {
        if (copy->Is_In_Use()) return copy.Get();
    }
    return nullptr;
}

int LuaScriptClass::Get_Pool_Entry_Count()
{
    return static_cast<int>(ScriptPool.size());
}

void LuaScriptClass::Dump_Lua_Script_Pool_Counts()
{
    Debug_Printf("LuaScriptClass::Dump_Lua_Script_Pool_Counts\n");
    Debug_Printf("%50s%8s%8s%8s%8s%8s\n", "ScriptName", "InUse", "Total", "Threads", "CRCCnt", "CRCMiss");
    for (auto& entry : ScriptPool) {
        int in_use = 0;
        int threads = 0;
        int crc_count = 0;
        int crc_miss = 0;
        for (SmartPtr<LuaScriptClass>& copy : entry.second) {
            if (copy->Is_In_Use()) ++in_use;
            threads += copy->Get_Thread_Count();
            if (copy->Get_CRC_Count() != 0) {
                crc_count += copy->Get_CRC_Count();
            } else {
                ++crc_miss;
            }
        }
        Debug_Printf("%50s%8d%8d%8d%8d%8d\n", entry.first.c_str(), in_use, static_cast<int>(entry.second.size()), threads,
                     crc_count, crc_miss);
    }
}

// Idle copies are left out: whether a machine holds idle copies (preloaded, or
// released at a different moment) is not part of the game's state.
uint32_t LuaScriptClass::Calculate_Scripts_CRC(uint32_t seed, bool partial)
{
    uint32_t running = seed;
    if (ScriptPool.empty()) return seed;
    int entry_stride = Stride(ScriptPool.size(), partial);
    int entry_offset = static_cast<int>((running & 0xFFFFu) % static_cast<uint32_t>(entry_stride));
    int picked_entries = 0;
    int position = 0;
    for (auto& entry : ScriptPool) {
        if (position++ != entry_offset + entry_stride * picked_entries) continue;
        std::vector<LuaScriptClass*> copies;
        for (SmartPtr<LuaScriptClass>& copy : entry.second) {
            if (copy->Is_In_Use()) copies.push_back(copy.Get());
        }
        int copy_stride = Stride(copies.size(), partial);
        int copy_offset = static_cast<int>((running & 0xFFFFu) % static_cast<uint32_t>(copy_stride));
        int picked_copies = 0;
        for (size_t j = 0; j < copies.size(); ++j) {
            if (static_cast<int>(j) != copy_offset + copy_stride * picked_copies) continue;
            if (copies[j]->Get_Should_CRC()) {
                running = copies[j]->Calculate_State_CRC(running);
                LuaScriptPoolAccess::Count_CRC(copies[j]);
            } else {
                running += 1;
            }
            ++picked_copies;
            copy_offset = static_cast<int>((running & 0xFFFFu) % static_cast<uint32_t>(copy_stride));
        }
        ++picked_entries;
        entry_offset = static_cast<int>((running & 0xFFFFu) % static_cast<uint32_t>(entry_stride));
    }
    return running;
}

void LuaScriptClass::Collect_Garbage_Once_Per_Save()
{
    int& generation = LuaScriptPoolAccess::Save_Generation(this);
    if (generation == SaveCounter) return;
    Collect_Garbage();
    generation = SaveCounter;
    auto entry = ScriptPool.find(Name);
    if (entry == ScriptPool.end()) return;
    CopyListType& copies = entry->second;
    for (size_t i = 0; i < copies.size();) {
        if (!copies[i]->Is_In_Use() && copies[i].Get() != this) {
            SmartPtr<LuaScriptClass> copy = copies[i];
            LuaScriptPoolAccess::Set_Pooled(copy.Get(), false);
            if (copy->Get_State() != nullptr) copy->Release_State();
            copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void LuaScriptClass::Reload_Changed_Scripts(const std::vector<std::string>& changed_paths)
{
    std::vector<std::string> changed;
    for (const std::string& path : changed_paths) changed.push_back(Upper_Base_Name(path));
    std::vector<LuaScriptClass*> scripts;
    for (auto& entry : Get_Script_Map()) scripts.push_back(entry.second);
    for (LuaScriptClass* script : scripts) {
        std::vector<std::string> modules;
        script->Get_Child_Scripts(modules);
        bool uses_changed = false;
        for (const std::string& module : modules) {
            std::string base = Upper_Base_Name(module);
            for (const std::string& name : changed) uses_changed |= (name == base);
        }
        if (!uses_changed) continue;
        LuaScriptPoolAccess::Mark_Stale(script);
        if (LuaScriptOutputHookType hook = Get_File_Hook()) {
            hook(script->Get_File_Path());
            for (const std::string& module : modules) hook(module.c_str());
        }
    }
    for (auto entry = ScriptPool.begin(); entry != ScriptPool.end();) {
        if (entry->second.empty() || !entry->second.front()->Is_Stale()) {
            ++entry;
            continue;
        }
        CopyListType copies = entry->second;
        for (SmartPtr<LuaScriptClass>& copy : copies) {
            LuaScriptPoolAccess::Set_Pooled(copy.Get(), false);
            LuaScriptPoolAccess::Mark_Stale(copy.Get());
            if (!copy->Is_In_Use() && copy->Get_State() != nullptr) copy->Release_State();
        }
        entry = ScriptPool.erase(entry);
    }
}

void LuaScriptClass::Validate_All_Scripts()
{
    if (TheMegaFileManager == nullptr) return;
    for (const std::string& folder : Get_Search_List()) {
        FindFileDataStruct found{};
        FindHandleType handle = TheMegaFileManager->Subfile_Find_First(folder + "*.lua", &found);
        if (handle == INVALID_HANDLE_VALUE) continue;
        do {
            std::string file = found.cFileName;
            if (file == "." || file == ".." || file.size() < 4) continue;
            std::string name = file.substr(0, file.size() - 4);
            SmartPtr<LuaScriptClass> script = Get_Pooled_Script(name.c_str(), true);
            if (script) {
                if (script->Is_Pooled()) {
                    LuaScriptPoolAccess::Set_Flags(script.Get(), false, true);
                } else if (script->Get_State() != nullptr) {
                    script->Release_State();
                }
            } else {
                std::string text = "Lua script " + name + " failed to parse.  See AILog.txt for details.";
                Warning_Message_Popup(text.c_str());
            }
        } while (TheMegaFileManager->Subfile_Find_Next(handle, &found));
        if (!TheMegaFileManager->Subfile_Find_Close(handle)) {
            QV_LUA_REPORT("TheMegaFileManager->Subfile_Find_Close(file_handle)");
        }
    }
    Free_Script_Pool();
}
