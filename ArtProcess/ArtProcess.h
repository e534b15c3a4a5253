#pragma once
// The asset-processing tool as the shell's start-up sees it so far: each step brings
// one kind of runtime data under ".\Data" up to date from the source assets beside the
// installation, and reports to the asset-processing log "_ArtProcessLog.txt".
//
// The least interface until the tool is built. The copy steps are real: every file of
// the source folder and its sub-folders that is missing in the destination, or differs
// from it in size or is newer, is copied (a temporary file renamed into place, so a
// reader never sees half a file). The steps that convert (sound archives, text
// databases from spreadsheets) log that they cannot yet and report failure where they
// have a result, so nothing half-made reaches the data.

#include <string>

class ArtProcessClass
{
public:
    virtual ~ArtProcessClass() = default;

    virtual void Copy_Art(const std::string& source, const std::string& destination, bool flag);
    virtual void Copy_Models(const std::string& source, const std::string& destination);
    virtual void Copy_Movies(const std::string& source, const std::string& destination);
    virtual void Copy_Maps(const std::string& source, const std::string& destination);
    virtual void Copy_Shaders(const std::string& source, const std::string& destination);
    virtual void Copy_Cinematics(const std::string& source, const std::string& destination);
    virtual void Process_Music(const std::string& source, const std::string& destination);
    virtual void Process_SFX(const std::string& source, const std::string& destination_folder,
                             const std::string& archive_name);
    virtual void Process_Speech(const std::string& source, const std::string& destination);
    virtual bool Process_Text(const std::string& spreadsheet, const std::string& output_text,
                              const std::string& folder, bool flag);
    virtual bool Batch_Process_Text(const std::string& folder, const std::string& master_text);
    virtual void Copy_Text(const std::string& source, const std::string& destination);

    // Copies the changed files of a folder tree; returns how many were copied (a
    // missing source copies nothing). Unreadable files and folders are logged and
    // skipped.
    static int Copy_Changed_Files(const std::string& source, const std::string& destination);
};

inline ArtProcessClass  DefaultArtProcess;
inline ArtProcessClass* TheArtProcess = &DefaultArtProcess;

// The asset-processing log.
constexpr const char* ART_PROCESS_LOG_FILE_NAME = "_ArtProcessLog.txt";
