#pragma once
// Names of the runtime text files: the source text's folder (drive included) and base
// name, "_", the language's name and ".DAT". ".\Data\Text\MasterTextFile.txt" in
// German is ".\Data\Text\MasterTextFile_GERMAN.DAT". Both separators count.

#include "ROZuv/Language.h"

#include <string>

// Everything up to and including the last '\', '/' or ':'; empty when there is none.
inline std::string Path_Of_File(const std::string& file_name)
{
    size_t separator = file_name.find_last_of("\\/:");
    return separator == std::string::npos ? std::string() : file_name.substr(0, separator + 1);
}

// The name after the folder, without its extension (from the last '.').
inline std::string Base_Of_File(const std::string& file_name)
{
    std::string name = file_name.substr(Path_Of_File(file_name).size());
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

inline std::string Runtime_Text_File_Name(const std::string& folder, const std::string& base_name, int language)
{
    return folder + base_name + "_" + LanguageNames[language] + ".DAT";
}
