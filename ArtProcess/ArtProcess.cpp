#include "ArtProcess/ArtProcess.h"

#include "ROZuv/Log.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

std::string Resolve(const std::string& name)
{
    std::string path;
    Platform_Resolve_Path(name, path);
    return path;
}

bool Needs_Copy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (!fs::exists(to, error)) return true;
    if (fs::file_size(from, error) != fs::file_size(to, error)) return true;
    return fs::last_write_time(from, error) > fs::last_write_time(to, error);
}

bool Copy_One(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    fs::path temporary = to;
    temporary += ".artprocess-tmp";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(temporary, to, error);
    if (error) {
        fs::remove(temporary, error);
        Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "Unable to copy %s to %s\n", from.string().c_str(),
                            to.string().c_str());
        return false;
    }
    return true;
}

void Copy_Step(const char* step, const std::string& source, const std::string& destination)
{
    int copied = ArtProcessClass::Copy_Changed_Files(source, destination);
    Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "%s: %d file(s) from %s to %s\n", step, copied, source.c_str(),
                        destination.c_str());
}

} // namespace

int ArtProcessClass::Copy_Changed_Files(const std::string& source, const std::string& destination)
{
    fs::path from_root = Resolve(source);
    std::error_code error;
    if (!fs::is_directory(from_root, error)) return 0;
    fs::path to_root = Resolve(destination);
    int copied = 0;
    fs::recursive_directory_iterator walk(from_root, fs::directory_options::skip_permission_denied, error);
    if (error) {
        Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "Unable to read %s\n", from_root.string().c_str());
        return 0;
    }
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error) break;
        if (!walk->is_regular_file(error)) continue;
        fs::path relative = fs::relative(walk->path(), from_root, error);
        fs::path to = to_root / relative;
        if (Needs_Copy(walk->path(), to) && Copy_One(walk->path(), to)) ++copied;
    }
    if (error) Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "Unable to read all of %s\n", from_root.string().c_str());
    return copied;
}

void ArtProcessClass::Copy_Art(const std::string& source, const std::string& destination, bool)
{
    Copy_Step("Copy_Art", source, destination);
}

void ArtProcessClass::Copy_Models(const std::string& source, const std::string& destination)
{
    Copy_Step("Copy_Models", source, destination);
}

void ArtProcessClass::Copy_Movies(const std::string& source, const std::string& destination)
{
    Copy_Step("Copy_Movies", source, destination);
}

void ArtProcessClass::Copy_Maps(const std::string& source, const std::string& destination)
{
    Copy_Step("Copy_Maps", source, destination);
}

void ArtProcessClass::Copy_Shaders(const std::string& source, const std::string& destination)
{
    Copy_Step("Copy_Shaders", source, destination);
}

void ArtProcessClass::Copy_Cinematics(const std::string& source, const std::string& destination)
{
    Copy_Step("Copy_Cinematics", source, destination);
}

void ArtProcessClass::Process_Music(const std::string& source, const std::string& destination)
{
    Copy_Step("Process_Music", source, destination);
}

void ArtProcessClass::Process_Speech(const std::string& source, const std::string& destination)
{
    Copy_Step("Process_Speech", source, destination);
}

void ArtProcessClass::Process_SFX(const std::string& source, const std::string&, const std::string& archive_name)
{
    Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "Process_SFX: sound archives are not built yet; %s from %s skipped\n",
                        archive_name.c_str(), source.c_str());
}

bool ArtProcessClass::Process_Text(const std::string& spreadsheet, const std::string&, const std::string&, bool)
{
    Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "Process_Text: spreadsheets cannot be read yet; %s skipped\n",
                        spreadsheet.c_str());
    return false;
}

bool ArtProcessClass::Batch_Process_Text(const std::string& folder, const std::string&)
{
    Debug_Print_To_File(ART_PROCESS_LOG_FILE_NAME, "Batch_Process_Text: text databases cannot be built yet; %s skipped\n",
                        folder.c_str());
    return false;
}

void ArtProcessClass::Copy_Text(const std::string& source, const std::string& destination)
{
    Copy_Step("Copy_Text", source, destination);
}
