#include "ROZuv/PlayerProfile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/Registry.h"
#include "ROZuv/TextConvert.h"
#include "platform/DataProtection.h"
#include "platform/UserName.h"

#include <cstdio>
#include <cstdlib>

PlayerProfileClass ThePlayerProfile;

namespace
{

const char* const DETAIL_SETTING_NAMES[PlayerProfileClass::DETAIL_SETTING_COUNT] = {
    "TextureMipLevel", "ShaderDetail", "WaterDetail", "ShadowVolumes", "SoftShadows",
    "HeatDistortion", "Bloom", "ParticleDetail", "MeshDetail", "ShadowDetail", "EnvironmentDetail",
};

const char* const FILL_RATE_NAMES[PlayerProfileClass::FILL_COUNT] = {
    "MeasuredFillRate0", "MeasuredFillRate1", "MeasuredFillRate2", "MeasuredFillRate3",
};

const char* const VERTEX_RATE_NAMES[PlayerProfileClass::VERTEX_RATE_COUNT] = {
    "MeasuredVertexRate0", "MeasuredVertexRate1",
};

// Largest stored password read back: far more than any password needs.
constexpr int PASSWORD_BUFFER_BYTES = 4096;

// UTF-16LE bytes up to the first zero unit as wide text (an odd last byte is ignored).
std::wstring Text_Of_UTF16LE(const std::vector<uint8_t>& bytes)
{
    size_t units = 0;
    while (units * 2 + 1 < bytes.size() && (bytes[units * 2] | bytes[units * 2 + 1]) != 0) ++units;
    return UTF16LE_To_Wide(bytes.data(), units);
}

} // namespace

PlayerProfileClass::PlayerProfileClass() :
    Color(0),
    Faction(0),
    Team(0),
    LastInternetGameType(1),
    ScreenWidth(800),
    ScreenHeight(600),
    ScreenRefresh(75),
    WindowWidth(800),
    WindowHeight(600),
    ScreenAA(0),
    VolumeMaster(0.75f),
    VolumeMusic(0.75f),
    VolumeSpeech(0.75f),
    VolumeSFX(0.75f),
    MSS3DProviderName("Miles Fast 2D Positional Audio"),
    TacticalGameSpeed(2),
    StrategicGameSpeed(2),
    ScrollSpeedModifier(1.0f),
    GraphicsDetail(2),
    LastInternetCredits(-1),
    LastInternetGameTimer(0),
    WidescreenAspectRatio(0.0f),
    Gamma(1.0f),
    ScrollSpeed(1.0f),
    Maximized(false),
    ShaderReloadingEnabled(false),
    TextureReloadingEnabled(false),
    AutoScrollEnabled(true),
    HardwareCursor(true),
    Windowed(false),
    Subtitles(true),
    DebugWindowEnabled(false),
    CinematicPreviewDisabled(true),
    VsyncEnabled(false),
    LastDeviceID(0),
    MeasuredFillRate(0.0f),
    MeasuredFillRates{0.0f, 0.0f, 0.0f, 0.0f},
    MeasuredVertexRates{0.0f, 0.0f},
    DeviceBenchmarkTimestamp(0),
    ScrollAbsolute(true),
    AlternateMouseControl(false),
    WidescreenMonitor(false),
    AutoResolve(false),
    RememberInternetPassword(true),
    AbsoluteScroll(true),
    TooltipDelayed(false),
    RMBScroll(false),
    BothButtonsRotate(false),
    RedGreenFactionColors(false),
    AbilitiesDefaultToAutofire(true)
{
    std::string user;
    Name = Platform_Get_User_Name(&user) ? UTF8_To_Wide_String(user) : std::wstring(L"Player");
    Reset_Detail_Settings();
    KeyMappingEdit = KeyMapping;
}

std::vector<PlayerProfileClass::FieldStruct> PlayerProfileClass::Build_Field_Table()
{
    std::vector<FieldStruct> table = {
        { "Name", FIELD_WIDE_TEXT, &Name },
        { "Password", FIELD_OWN, &Password },
        { "Email", FIELD_WIDE_TEXT, &Email },
        { "Color", FIELD_INT, &Color },
        { "Faction", FIELD_INT, &Faction },
        { "Team", FIELD_INT, &Team },
        { "LastInternetMapCampaign", FIELD_TEXT, &LastInternetMapCampaign },
        { "LastInternetMapLand", FIELD_TEXT, &LastInternetMapLand },
        { "LastInternetMapSpace", FIELD_TEXT, &LastInternetMapSpace },
        { "LastScenarioMap", FIELD_TEXT, &LastScenarioMap },
        { "LastInternetGameType", FIELD_INT, &LastInternetGameType },
        { "LastInternetGameName", FIELD_WIDE_TEXT, &LastInternetGameName },
        { "ScreenWidth", FIELD_INT, &ScreenWidth },
        { "ScreenHeight", FIELD_INT, &ScreenHeight },
        { "ScreenRefresh", FIELD_INT, &ScreenRefresh },
        { "WindowWidth", FIELD_INT, &WindowWidth },
        { "WindowHeight", FIELD_INT, &WindowHeight },
        { "ScreenAA", FIELD_INT, &ScreenAA },
        { "VolumeMaster", FIELD_FLOAT, &VolumeMaster },
        { "VolumeMusic", FIELD_FLOAT, &VolumeMusic },
        { "VolumeSpeech", FIELD_FLOAT, &VolumeSpeech },
        { "VolumeSFX", FIELD_FLOAT, &VolumeSFX },
        { "MSS3DProviderName", FIELD_TEXT, &MSS3DProviderName },
        { "TacticalGameSpeed", FIELD_INT, &TacticalGameSpeed },
        { "StrategicGameSpeed", FIELD_INT, &StrategicGameSpeed },
        { "ScrollSpeedModifier", FIELD_FLOAT, &ScrollSpeedModifier },
        { "GraphicsDetail", FIELD_INT, &GraphicsDetail },
    };
    for (int i = 0; i < DETAIL_SETTING_COUNT; ++i) {
        table.push_back({ DETAIL_SETTING_NAMES[i], FIELD_INT, &DetailSettings[i] });
    }
    const std::vector<FieldStruct> rest = {
        { "LastInternetCredits", FIELD_INT, &LastInternetCredits },
        { "LastInternetGameTimer", FIELD_INT, &LastInternetGameTimer },
        { "WidescreenAspectRatio", FIELD_FLOAT, &WidescreenAspectRatio },
        { "Gamma", FIELD_FLOAT, &Gamma },
        { "TutorialsPlayed", FIELD_TEXT, &TutorialsPlayed },
        { "ScrollSpeed", FIELD_FLOAT, &ScrollSpeed },
        { "Maximized", FIELD_BOOL, &Maximized },
        { "ShaderReloadingEnabled", FIELD_BOOL, &ShaderReloadingEnabled },
        { "TextureReloadingEnabled", FIELD_BOOL, &TextureReloadingEnabled },
        { "AutoScrollEnabled", FIELD_BOOL, &AutoScrollEnabled },
        { "HardwareCursor", FIELD_BOOL, &HardwareCursor },
        { "Windowed", FIELD_BOOL, &Windowed },
        { "Subtitles", FIELD_BOOL, &Subtitles },
        { "DebugWindowEnabled", FIELD_BOOL, &DebugWindowEnabled },
        { "CinematicPreviewDisabled", FIELD_BOOL, &CinematicPreviewDisabled },
        { "VsyncEnabled", FIELD_BOOL, &VsyncEnabled },
        { "LastDeviceID", FIELD_INT, &LastDeviceID },
        { "MeasuredFillRate", FIELD_FLOAT, &MeasuredFillRate },
    };
    table.insert(table.end(), rest.begin(), rest.end());
    for (int i = 0; i < FILL_COUNT; ++i) {
        table.push_back({ FILL_RATE_NAMES[i], FIELD_FLOAT, &MeasuredFillRates[i] });
    }
    for (int i = 0; i < VERTEX_RATE_COUNT; ++i) {
        table.push_back({ VERTEX_RATE_NAMES[i], FIELD_FLOAT, &MeasuredVertexRates[i] });
    }
    const std::vector<FieldStruct> flags = {
        { "DeviceBenchmarkTimestamp", FIELD_INT, &DeviceBenchmarkTimestamp },
        { "ScrollAbsolute", FIELD_BOOL, &ScrollAbsolute },
        { "AlternateMouseControl", FIELD_BOOL, &AlternateMouseControl },
        { "WidescreenMonitor", FIELD_BOOL, &WidescreenMonitor },
        { "AutoResolve", FIELD_BOOL, &AutoResolve },
        { "RememberInternetPassword", FIELD_BOOL, &RememberInternetPassword },
        { "AbsoluteScroll", FIELD_BOOL, &AbsoluteScroll },
        { "TooltipDelayed", FIELD_BOOL, &TooltipDelayed },
        { "RMBScroll", FIELD_BOOL, &RMBScroll },
        { "BothButtonsRotate", FIELD_BOOL, &BothButtonsRotate },
        { "RedGreenFactionColors", FIELD_BOOL, &RedGreenFactionColors },
        { "AbilitiesDefaultToAutofire", FIELD_BOOL, &AbilitiesDefaultToAutofire },
    };
    table.insert(table.end(), flags.begin(), flags.end());
    Remove_Absent_Fields(table);
    return table;
}

void PlayerProfileClass::Load_From_Registry()
{
    std::string key_name;
    Get_Registry_Key_Name(key_name);
    RegistryClass profile(key_name.c_str(), true);
    QV_ASSERT(profile.Is_Valid());

    for (const FieldStruct& field : Build_Field_Table()) {
        if (!Load_Field(profile, field)) Load_Password(profile);
    }
    KeyMapping.Load_From_Registry(profile);
    KeyMappingEdit = KeyMapping;
}

void PlayerProfileClass::Save_To_Registry()
{
    std::string key_name;
    Get_Registry_Key_Name(key_name);
    RegistryClass profile(key_name.c_str(), true);

    for (const FieldStruct& field : Build_Field_Table()) {
        if (!Save_Field(profile, field)) Save_Password(profile);
    }
    KeyMapping.Save_To_Registry(profile);
}

void PlayerProfileClass::Load_Password(RegistryClass& profile)
{
    std::vector<uint8_t> stored(PASSWORD_BUFFER_BYTES);
    int size = PASSWORD_BUFFER_BYTES;
    profile.Get_Bin("Password", stored.data(), size);
    if (size <= 0 || size > PASSWORD_BUFFER_BYTES) return;   // missing or not a password: keep ours
    stored.resize(static_cast<size_t>(size));

    std::vector<uint8_t> plain;
    if (Platform_Unprotect_Data(stored, &plain)) {
        Password = Text_Of_UTF16LE(plain);
    } else if (Platform_Is_Protected_Form(stored)) {
        // Sealed, but not openable here (the user's key was lost or replaced, or the
        // bytes were changed): its bytes are no password, so ours is kept.
        Debug_Printf("%s", "PlayerProfileClass::Load_From_Registry -- the stored password cannot be unprotected and is not used\n");
    } else {
        // Clear text from an earlier version; the next save seals it.
        Password = Text_Of_UTF16LE(stored);
    }
}

void PlayerProfileClass::Save_Password(RegistryClass& profile)
{
    std::vector<uint8_t> plain = Wide_To_UTF16LE(Password);
    plain.push_back(0);
    plain.push_back(0);
    std::vector<uint8_t> sealed;
    if (!Platform_Protect_Data(plain, &sealed)) {
        // Never fall back to the clear text: the password is simply not remembered.
        Debug_Printf("%s", "PlayerProfileClass::Save_To_Registry -- the password could not be protected and is not stored\n");
        sealed.clear();
    }
    profile.Set_Bin("Password", sealed.data(), static_cast<int>(sealed.size()));
}

const std::string& PlayerProfileClass::Get_Sub_Key_Name()
{
    static const std::string name = "Player";
    return name;
}

int PlayerProfileClass::Get_Detail_Setting(int index) const
{
    if (index < 0 || index >= DETAIL_SETTING_COUNT) return -1;
    return DetailSettings[index];
}

void PlayerProfileClass::Set_Detail_Setting(int index, int value)
{
    if (index < 0 || index >= DETAIL_SETTING_COUNT) return;
    DetailSettings[index] = value;
}

void PlayerProfileClass::Reset_Detail_Settings()
{
    for (int& setting : DetailSettings) setting = -1;
}

float PlayerProfileClass::Get_Measured_Fill_Rate(int shader_lod) const
{
    QV_ASSERT(shader_lod >=0);
    QV_ASSERT(shader_lod < FILL_COUNT);
    if (shader_lod < 0 || shader_lod >= FILL_COUNT) return 0.0f;
    return MeasuredFillRates[shader_lod];
}

void PlayerProfileClass::Set_Measured_Fill_Rate(int shader_lod, float rate)
{
    QV_ASSERT(shader_lod >=0);
    QV_ASSERT(shader_lod < FILL_COUNT);
    if (shader_lod < 0 || shader_lod >= FILL_COUNT) return;
    MeasuredFillRates[shader_lod] = rate;
}

float PlayerProfileClass::Get_Measured_Vertex_Rate(int lod) const
{
    QV_ASSERT(lod >= 0);
    QV_ASSERT(lod < VERTEX_RATE_COUNT);
    if (lod < 0 || lod >= VERTEX_RATE_COUNT) return 0.0f;
    return MeasuredVertexRates[lod];
}

void PlayerProfileClass::Set_Measured_Vertex_Rate(int lod, float rate)
{
    QV_ASSERT(lod >= 0);
    QV_ASSERT(lod < VERTEX_RATE_COUNT);
    if (lod < 0 || lod >= VERTEX_RATE_COUNT) return;
    MeasuredVertexRates[lod] = rate;
}

bool PlayerProfileClass::Is_Tutorial_Played(int tutorial) const
{
    size_t start = 0;
    while (start <= TutorialsPlayed.size() && !TutorialsPlayed.empty()) {
        size_t comma = TutorialsPlayed.find(',', start);
        std::string item = TutorialsPlayed.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Leading digits (with a sign) as a decimal number; a non-number reads as 0.
        long number = std::strtol(item.c_str(), nullptr, 10);
        if (number == tutorial) return true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return false;
}

void PlayerProfileClass::Set_Tutorial_Played(int tutorial)
{
    if (Is_Tutorial_Played(tutorial)) return;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", tutorial);
    if (!TutorialsPlayed.empty()) TutorialsPlayed += ',';
    TutorialsPlayed += text;
}
