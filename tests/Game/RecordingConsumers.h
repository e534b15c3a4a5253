#pragma once
// Recording stand-ins for every consumer of the shell's input: each call is written
// to one shared journal as "<consumer>.<call> <code>" in the order the chain made it,
// and each consumer takes an event when the test says so. Installing the set replaces
// the default consumers; the destructor puts the defaults back.

#include "Game/Console.h"
#include "Game/DemoAttract.h"
#include "Game/GamePlayUI.h"
#include "Game/HotKeys.h"
#include "Game/InGameMessage.h"
#include "Game/MappedCommands.h"
#include "GUIDialog/GUIDialogManager.h"
#include "RTS/CameraFXManager.h"
#include "RTS/CinematicsManager.h"
#include "RTS/CommandBar/CommandBar.h"
#include "RTS/StoryMode/StoryMode.h"

#include <set>
#include <string>
#include <vector>

class ConsumerJournal
{
public:
    std::vector<std::string> Calls;
    std::set<std::string>    Takers;   // "<consumer>" or "<consumer> <code>" that take

    bool Note(const std::string& consumer, const std::string& call, long code)
    {
        Calls.push_back(consumer + "." + call + " " + std::to_string(code));
        return Takers.count(consumer) != 0 || Takers.count(consumer + " " + std::to_string(code)) != 0;
    }
    void Clear() { Calls.clear(); }
};

class RecordingCameraFX : public CameraFXManagerClass
{
public:
    explicit RecordingCameraFX(ConsumerJournal& j) : J(j) {}
    bool Filter_Mouse(int code, const Vector2* point) override
    {
        if (point) Points.push_back(*point);
        return J.Note("camera", "mouse", code);
    }
    bool Filter_Key(int key) override { return J.Note("camera", "key", key); }
    bool Filter_Key_Up(int key) override { return J.Note("camera", "keyup", key); }
    bool Blocks_Input() const override { return Blocking; }
    bool Blocking = false;
    std::vector<Vector2> Points;
    ConsumerJournal& J;
};

class RecordingCinematics : public CinematicsManagerClass
{
public:
    explicit RecordingCinematics(ConsumerJournal& j) : J(j) {}
    bool Is_Cinematic_Playing() const override { return Playing; }
    int  Get_State() const override { return State; }
    bool Filter_Mouse(int code, const Vector2*) override { return J.Note("cinematics", "mouse", code); }
    bool Filter_Key(int key, intptr_t) override { return J.Note("cinematics", "key", key); }
    bool Filter_Key_Up(int key, intptr_t) override { return J.Note("cinematics", "keyup", key); }
    bool Playing = false;
    int  State = 0;
    ConsumerJournal& J;
};

class RecordingGUI : public GUIDialogManagerClass
{
public:
    explicit RecordingGUI(ConsumerJournal& j) : J(j) {}
    bool Dispatch_Event(int event, uintptr_t value, const Vector2& point, intptr_t) override
    {
        Values.push_back(value);
        Points.push_back(point);
        return J.Note("gui", "event", event);
    }
    bool Has_Active_Dialog() const override { return Active; }
    std::string Get_Top_Dialog_Name() const override { return Top; }
    std::string Find_Dialog_Under_Pointer() const override { return Under; }
    bool Is_System_Initialized() const override { return true; }
    void Check_For_Reload() override { J.Note("gui", "reload", 0); }
    bool Active = false;
    std::string Top;
    std::string Under;
    std::vector<uintptr_t> Values;
    std::vector<Vector2> Points;
    ConsumerJournal& J;
};

class RecordingEventList : public InGameMessageClass
{
public:
    explicit RecordingEventList(ConsumerJournal& j) : J(j) {}
    bool Click(int code, const Vector2&) override { return J.Note("events", "click", code); }
    ConsumerJournal& J;
};

class RecordingCommandBar : public CommandBarClass
{
public:
    explicit RecordingCommandBar(ConsumerJournal& j) : J(j) {}
    bool Mouse_Input(int code, const Vector2&) override { return J.Note("bar", "input", code); }
    void Key_Up(int key, intptr_t) override { J.Note("bar", "keyup", key); }
    void Set_Mouse_Position(const Vector2&) override { J.Note("bar", "position", 0); }
    void Clear_Drag() override { J.Note("bar", "cleardrag", 0); }
    void Options_Button_Released() override { J.Note("bar", "options", 0); }
    void Story_Summary_Button_Released() override { J.Note("bar", "summary", 0); }
    void Relayout() override { J.Note("bar", "relayout", 0); }
    void Set_Screen_Size(int width, int height) override { Width = width; Height = height; }
    void Check_For_Reload() override { J.Note("bar", "reload", 0); }
    int Width = 0;
    int Height = 0;
    ConsumerJournal& J;
};

class RecordingGamePlayUI : public GamePlayUIClass
{
public:
    explicit RecordingGamePlayUI(ConsumerJournal& j) : J(j) {}
    bool Mouse_Input(int event, const Vector2& point, bool already_taken, int notches) override
    {
        Taken_Flags.push_back(already_taken);
        Notches.push_back(notches);
        Points.push_back(point);
        return J.Note("game", "input", event);
    }
    bool Key_Down(int key, intptr_t) override { return J.Note("game", "key", key); }
    bool Key_Up(int key, intptr_t) override { return J.Note("game", "keyup", key); }
    bool Is_Drag_Selecting() const override { return Dragging; }
    bool Is_Facing_Drag() const override { return false; }
    bool Dragging = false;
    std::vector<bool> Taken_Flags;
    std::vector<int> Notches;
    std::vector<Vector2> Points;
    ConsumerJournal& J;
};

class RecordingConsole : public ConsoleClass
{
public:
    explicit RecordingConsole(ConsumerJournal& j) : J(j) {}
    bool Key_Down(int key, intptr_t) override { return J.Note("console", "key", key); }
    bool Is_Open() const override { return Open; }
    bool Open = false;
    ConsumerJournal& J;
};

class RecordingProfiler : public ProfileDiagnosticsClass
{
public:
    explicit RecordingProfiler(ConsumerJournal& j) : J(j) {}
    bool Key_Down(int key, intptr_t) override { return J.Note("profiler", "key", key); }
    ConsumerJournal& J;
};

class RecordingAttract : public DemoAttractManagerClass
{
public:
    explicit RecordingAttract(ConsumerJournal& j) : J(j) {}
    bool Note_Key(int key, intptr_t) override { return J.Note("attract", "key", key); }
    void Note_Mouse_Move(int x, int) override { J.Note("attract", "move", x); }
    void Note_Focus_Change() override { J.Note("attract", "focus", 0); }
    bool Is_Running() const override { return Running; }
    void Arm() override { J.Note("attract", "arm", 0); }
    void Start_Next_Map() override { J.Note("attract", "start", 0); }
    bool Running = false;
    ConsumerJournal& J;
};

class RecordingHotKeys : public HotKeysClass
{
public:
    explicit RecordingHotKeys(ConsumerJournal& j) : J(j) {}
    void Handle_Main_Menu_Key(int key) override { J.Note("menu", "key", key); }
    bool Handle_Debug_Hot_Key(int key) override { return J.Note("hotkeys", "key", key); }
    void Handle_End_Key() override { J.Note("hotkeys", "end", 35); }
    ConsumerJournal& J;
};

class RecordingMappedCommands : public MappedCommandsClass
{
public:
    explicit RecordingMappedCommands(ConsumerJournal& j) : J(j) {}
    bool Handle_Game_Command(int key) override { return J.Note("commands", "key", key); }
    ConsumerJournal& J;
};

class RecordingStory : public StoryModeClass
{
public:
    explicit RecordingStory(ConsumerJournal& j) : J(j) {}
    void Handle_Escape() override { J.Note("story", "escape", 27); }
    ConsumerJournal& J;
};

// The whole set, installed for its lifetime.
class RecordingConsumers
{
public:
    RecordingConsumers()
        : Camera(Journal), Cinematics(Journal), GUI(Journal), Events(Journal), Bar(Journal), Game(Journal),
          Console(Journal), Profiler(Journal), Attract(Journal), HotKeys(Journal), Commands(Journal), Story(Journal)
    {
        CameraFXManager = &Camera;
        CinematicsManager = &Cinematics;
        TheGUIDialogManager = &GUI;
        EventMessageManager = &Events;
        TheCommandBar = &Bar;
        GamePlayUI = &Game;
        TheConsole = &Console;
        ProfileDiagnostics = &Profiler;
        DemoAttractManager = &Attract;
        TheHotKeys = &HotKeys;
        TheMappedCommands = &Commands;
        TheStoryMode = &Story;
    }
    ~RecordingConsumers()
    {
        CameraFXManager = &DefaultCameraFXManager;
        CinematicsManager = &DefaultCinematicsManager;
        TheGUIDialogManager = &DefaultGUIDialogManager;
        EventMessageManager = &DefaultEventMessageManager;
        TheCommandBar = &DefaultCommandBar;
        GamePlayUI = &DefaultGamePlayUI;
        TheConsole = &DefaultConsole;
        ProfileDiagnostics = &DefaultProfileDiagnostics;
        DemoAttractManager = &DefaultDemoAttractManager;
        TheHotKeys = &DefaultHotKeys;
        TheMappedCommands = &DefaultMappedCommands;
        TheStoryMode = &DefaultStoryMode;
    }

    ConsumerJournal         Journal;
    RecordingCameraFX       Camera;
    RecordingCinematics     Cinematics;
    RecordingGUI            GUI;
    RecordingEventList      Events;
    RecordingCommandBar     Bar;
    RecordingGamePlayUI     Game;
    RecordingConsole        Console;
    RecordingProfiler       Profiler;
    RecordingAttract        Attract;
    RecordingHotKeys        HotKeys;
    RecordingMappedCommands Commands;
    RecordingStory          Story;
};
