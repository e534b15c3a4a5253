#pragma once
// A driver on the recording backend for one test: the file-layer sandbox (scratch
// folder, recorded log, assertion reports), a recording graphics system with one
// 800 × 600 window, and the driver started on it by Start. Everything is shut down and
// forgotten again at the end.

#include "support/FileLayerSandbox.h"

#include "platform/RecordingGraphics.h"
#include "tvGraphics/DeferredCalls.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include <string>

class DriverSandbox : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        System = new RecordingGraphicsSystemClass();
        RecordingWindowStruct window;
        window.WindowRect = { 100, 100, 908, 634 };
        window.ClientRect = { 0, 0, 800, 600 };
        System->Windows[Window] = window;
        System->Monitors[nullptr] = { 0, 0, 1024, 768 };
        Current = System;
        Set_Graphics_System_Factory(&DriverSandbox::Factory);
        tvD3dDevManager::Set_Fatal_Exit_Handler(&DriverSandbox::Fatal_Exit);
        FatalExits = 0;
    }

    void TearDown() override
    {
        Run_Deferred_Calls();
        if (tvD3dDevManager::Is_Initted()) tvD3dDriver::Shutdown();
        // A clean shutdown leaves no reference on the device, so no fatal box.
        EXPECT_EQ(ExpectedFatalExits, FatalExits);
        tvD3dDevManager::Reset_For_Test();
        tvGraphicsDriver::Reset_For_Test();
        Set_Graphics_System_Factory(nullptr);
        Current = nullptr;
        System->Release();
        FileLayerSandbox::TearDown();
    }

    // Init and Init_Device on the window; true when both succeeded.
    bool Start(bool windowed = true, int width = 1024, int height = 768, int refresh = 60)
    {
        return tvD3dDriver::Init(Window, nullptr, nullptr, false, windowed, width, height, refresh, nullptr) &&
               tvD3dDriver::Init_Device();
    }

    RecordingGraphicsDeviceClass* Device() const { return System->Device; }

    static GraphicsSystemClass* Factory()
    {
        Current->Add_Ref();
        return Current;
    }
    static void Fatal_Exit(int) { ++FatalExits; }

    void* const                   Window = reinterpret_cast<void*>(0x1000);
    RecordingGraphicsSystemClass* System = nullptr;

    static inline RecordingGraphicsSystemClass* Current = nullptr;
    static inline int                           FatalExits = 0;
    int                                         ExpectedFatalExits = 0;   // set by tests that provoke one
};
