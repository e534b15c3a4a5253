#pragma once
// The player profile: every option that belongs to the person at the keyboard (name and
// online identity, display mode, volumes, scrolling and mouse behaviour, game speeds,
// graphics detail and measured hardware rates, multiplayer defaults, the tutorials
// played and the key bindings), stored in the "Player" sub-key of the profile in use.
//
// One global object, ThePlayerProfile, exists for the whole run; it is registered first
// with the profile manager. Its users read and write the public fields directly and call
// Save_To_Registry after a change.
//
// The online password is never stored in the clear: it is sealed with the platform's
// per-user data protection. A stored value that cannot be unprotected is taken as clear
// UTF-16 text left by an earlier version and is sealed by the next save.
//
// Main thread only.

#include "ROZuv/KeyboardMapping.h"
#include "ROZuv/RegistryProfile.h"

#include <string>
#include <vector>

class RegistryClass;

class PlayerProfileClass : public RegistryProfileClass
{
public:
    enum
    {
        DETAIL_SETTING_COUNT = 11,   // per-feature graphics detail choices
        FILL_COUNT = 4,              // measured fill rates, one per shader level
        VERTEX_RATE_COUNT = 2,       // measured vertex rates
    };

    PlayerProfileClass();

    void Load_From_Registry() override;
    void Save_To_Registry() override;
    const std::string& Get_Sub_Key_Name() override;   // "Player"

    void Set_Name(const std::wstring& name)         { Name = name; }
    void Set_Password(const std::wstring& password) { Password = password; }
    void Set_Email(const std::wstring& email)       { Email = email; }

    // -1 for an index outside 0..10; setting such an index does nothing.
    int  Get_Detail_Setting(int index) const;
    void Set_Detail_Setting(int index, int value);
    void Reset_Detail_Settings();                     // all to -1 (not chosen)

    // Levels are asserted to lie in range.
    float Get_Measured_Fill_Rate(int shader_lod) const;
    void  Set_Measured_Fill_Rate(int shader_lod, float rate);
    float Get_Measured_Vertex_Rate(int lod) const;
    void  Set_Measured_Vertex_Rate(int lod, float rate);

    // "TutorialsPlayed": decimal tutorial numbers separated by commas, in the order they
    // were first played.
    bool Is_Tutorial_Played(int tutorial) const;
    void Set_Tutorial_Played(int tutorial);

    // The key-binding dialogs edit KeyMappingEdit, then apply it (or throw it away).
    void Apply_Key_Mapping_Edits()  { KeyMapping = KeyMappingEdit; }
    void Reset_Key_Mapping_Edits()  { KeyMappingEdit = KeyMapping; }

    std::wstring Name;                       // "Name": the user's login name, else "Player"
    std::wstring Password;                   // "Password": sealed, see above
    std::wstring Email;                      // "Email"
    int          Color;                      // "Color"
    int          Faction;                    // "Faction"
    int          Team;                       // "Team"
    std::string  LastInternetMapCampaign;    // "LastInternetMapCampaign"
    std::string  LastInternetMapLand;        // "LastInternetMapLand"
    std::string  LastInternetMapSpace;       // "LastInternetMapSpace"
    std::string  LastScenarioMap;            // "LastScenarioMap"
    int          LastInternetGameType;       // "LastInternetGameType", 1
    std::wstring LastInternetGameName;       // "LastInternetGameName"
    int          ScreenWidth;                // "ScreenWidth", 800
    int          ScreenHeight;               // "ScreenHeight", 600
    int          ScreenRefresh;              // "ScreenRefresh", 75
    int          WindowWidth;                // "WindowWidth", 800
    int          WindowHeight;               // "WindowHeight", 600
    int          ScreenAA;                   // "ScreenAA", 0
    float        VolumeMaster;               // "VolumeMaster", 0.75
    float        VolumeMusic;                // "VolumeMusic", 0.75
    float        VolumeSpeech;               // "VolumeSpeech", 0.75
    float        VolumeSFX;                  // "VolumeSFX", 0.75
    std::string  MSS3DProviderName;          // "MSS3DProviderName"
    int          TacticalGameSpeed;          // "TacticalGameSpeed", 2
    int          StrategicGameSpeed;         // "StrategicGameSpeed", 2
    float        ScrollSpeedModifier;        // "ScrollSpeedModifier", 1.0
    KeyboardMappingClass KeyMapping;         // the active bindings, stored with the profile
    KeyboardMappingClass KeyMappingEdit;     // the dialogs' copy, not stored
    int          GraphicsDetail;             // "GraphicsDetail", 2
    int          DetailSettings[DETAIL_SETTING_COUNT];   // -1 each: not chosen
    int          LastInternetCredits;        // "LastInternetCredits", -1
    int          LastInternetGameTimer;      // "LastInternetGameTimer", 0
    float        WidescreenAspectRatio;      // "WidescreenAspectRatio", 0.0
    float        Gamma;                      // "Gamma", 1.0
    std::string  TutorialsPlayed;            // "TutorialsPlayed"
    float        ScrollSpeed;                // "ScrollSpeed", 1.0
    bool         Maximized;                  // "Maximized", false
    bool         ShaderReloadingEnabled;     // "ShaderReloadingEnabled", false
    bool         TextureReloadingEnabled;    // "TextureReloadingEnabled", false
    bool         AutoScrollEnabled;          // "AutoScrollEnabled", true
    bool         HardwareCursor;             // "HardwareCursor", true
    bool         Windowed;                   // "Windowed", false
    bool         Subtitles;                  // "Subtitles", true
    bool         DebugWindowEnabled;         // "DebugWindowEnabled", false
    bool         CinematicPreviewDisabled;   // "CinematicPreviewDisabled", true
    bool         VsyncEnabled;               // "VsyncEnabled", false
    int          LastDeviceID;               // "LastDeviceID", 0
    float        MeasuredFillRate;           // "MeasuredFillRate", 0.0
    // The vertex rates follow the fill rates directly: six consecutive floats.
    float        MeasuredFillRates[FILL_COUNT];           // "MeasuredFillRate0".."3"
    float        MeasuredVertexRates[VERTEX_RATE_COUNT];  // "MeasuredVertexRate0", "1"
    int          DeviceBenchmarkTimestamp;   // "DeviceBenchmarkTimestamp", 0
    bool         ScrollAbsolute;             // "ScrollAbsolute", true
    bool         AlternateMouseControl;      // "AlternateMouseControl", false
    bool         WidescreenMonitor;          // "WidescreenMonitor", false
    bool         AutoResolve;                // "AutoResolve", false
    bool         RememberInternetPassword;   // "RememberInternetPassword", true
    bool         AbsoluteScroll;             // "AbsoluteScroll", true (apart from ScrollAbsolute)
    bool         TooltipDelayed;             // "TooltipDelayed", false
    bool         RMBScroll;                  // "RMBScroll", false
    bool         BothButtonsRotate;          // "BothButtonsRotate", false
    bool         RedGreenFactionColors;      // "RedGreenFactionColors", false
    bool         AbilitiesDefaultToAutofire; // "AbilitiesDefaultToAutofire", true

private:
    // The stored values in their order; the password is the profile's own.
    std::vector<FieldStruct> Build_Field_Table();

    void Load_Password(RegistryClass& profile);
    void Save_Password(RegistryClass& profile);
};

extern PlayerProfileClass ThePlayerProfile;
