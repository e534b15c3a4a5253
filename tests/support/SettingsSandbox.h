#pragma once
// Points the settings store at a fresh temporary folder for the lifetime of the
// object, so a test never touches the user's real settings, and removes the folder
// afterwards. XDG_CONFIG_HOME is restored on destruction.

#include "platform/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class SettingsSandboxClass
{
public:
    SettingsSandboxClass()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        HadOld = old != nullptr;
        if (HadOld) OldValue = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-settings-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        Folder = made ? made : pattern;
        ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
        Settings_Forget_Cached_Roots();
    }
    ~SettingsSandboxClass()
    {
        Settings_Forget_Cached_Roots();
        if (HadOld) ::setenv("XDG_CONFIG_HOME", OldValue.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    const std::string& Get_Folder() const { return Folder; }

    // Text of a root's settings file ("" when it does not exist).
    std::string Read_Root_File(SettingsRootType root) const
    {
        std::ifstream in(Settings_File_Name(root), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Writes a root's settings file directly (the read-only root is filled this way).
    void Write_Root_File(SettingsRootType root, const std::string& text) const
    {
        std::filesystem::create_directories(Settings_Folder());
        std::ofstream out(Settings_File_Name(root), std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        Settings_Forget_Cached_Roots();
    }

private:
    std::string Folder;
    bool        HadOld = false;
    std::string OldValue;
};
