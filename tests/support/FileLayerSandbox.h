#pragma once
// A fresh file layer for one test: a scratch folder that is the working directory,
// assertion boxes off with the log recorded (reports show up as "Expr: ..." lines),
// no search roots, and a manager of archives in TheMegaFileManager. Everything is
// taken down again at the end, archives first.

#include "support/MegaFileWriter.h"
#include "support/RecordingLog.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/MegaFileManager.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class FileLayerSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        FileClass::Clear_File_Paths_For_Test();
        // The log's folder: the log makes it the working directory at its first write.
        Root = Log.Folder().Path();
        ASSERT_TRUE(Platform_Set_Current_Folder(Root));
        Platform_Flush_Path_Cache();
        Manager = std::make_unique<MegaFileManagerClass>();
        TheMegaFileManager = Manager.get();
    }

    void TearDown() override
    {
        Manager->Remove_All_Megafiles();
        TheMegaFileManager = nullptr;
        Manager.reset();
        FileClass::Clear_File_Paths_For_Test();
        Reset_Asserts_For_Test();
    }

    // Whether the assertion handler reported this condition text. A place that failed
    // three times is only counted from then on: Forget_Reports starts afresh.
    void Forget_Reports()
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        Log.Clear();
    }
    bool Reported(const std::string& expression) const
    {
        return Log.Contains("Expr: " + expression + "\r\n");
    }

    // A file below the working directory, folders created on the way.
    void Make_File(const std::string& relative, const std::string& bytes)
    {
        ASSERT_TRUE(Write_Test_File(Root + "/" + relative, bytes)) << relative;
    }

    // The whole contents read through the file layer; "<not found>" when it fails to open.
    static std::string Read_Through_File_Layer(const std::string& name, std::string* found_name = nullptr)
    {
        FileClass file;
        if (!file.Open(name, FILE_OPEN_GENERIC_READ)) {
            return "<not found>";
        }
        if (found_name != nullptr) {
            *found_name = file.Get_File_Name();
        }
        std::string contents;
        char buffer[256];
        int got;
        while ((got = file.Read(buffer, sizeof(buffer))) > 0) {
            contents.append(buffer, static_cast<size_t>(got));
        }
        return contents;
    }

    RecordingLog                          Log;
    std::string                           Root;      // absolute path of the working directory
    std::unique_ptr<MegaFileManagerClass> Manager;
};
