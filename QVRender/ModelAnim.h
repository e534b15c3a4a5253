#pragma once
// The animation types of game models. Scripts and data name them through the
// "ModelAnimType" converter; types 90 and 91 have no name.
//
// The least interface until the model animations are built: the enum's bounds and
// the converter's creator.

#include "RTS/EnumConversion.h"
#include "RTS/EnumWordTable.h"

#include <cstdint>

enum ModelAnimType : int32_t
{
    ANIM_NONE  = -1,
    ANIM_FIRST = 0,
    ANIM_TOTAL = 119,
};

inline constexpr EnumWordStruct MODEL_ANIM_TYPE_WORDS[] = {
    {0, "Idle"}, {1, "Space Idle"}, {2, "Move"}, {3, "Turn Left"}, {4, "Turn Right"}, {5, "Attack"},
    {6, "Attack Idle"}, {7, "Die"}, {8, "Rotate"}, {9, "Special A"}, {10, "Special B"}, {11, "Special C"},
    {12, "Transition To Left Turn"}, {13, "Transition From Left Turn"}, {14, "Transition To Right Turn"},
    {15, "Transition From Right Turn"}, {16, "Transition To Move"}, {17, "Transition From Move 0"},
    {18, "Transition From Move 40"}, {19, "Transition From Move 80"}, {20, "Transition From Move 120"},
    {21, "Turn Left Half"}, {22, "Turn Left Quarter"}, {23, "Turn Right Half"}, {24, "Turn Right Quarter"},
    {25, "Deploy"}, {26, "Undeploy"}, {27, "Cinematic"}, {28, "Block_Blaster"}, {29, "Redirect_Blaster"},
    {30, "Idle_Blockblaster"}, {31, "VW_Attack"}, {32, "VW_Die"}, {33, "VTK_Attack"}, {34, "VTK_Hold"},
    {35, "VTK_Release"}, {36, "VTK_Die"}, {37, "VB_Attack"}, {38, "VB_Hold"}, {39, "VB_Release"},
    {40, "VL_Attack"}, {41, "VL_Die"}, {42, "Vorune_Run"}, {43, "Land"}, {44, "Takeoff"}, {45, "Flame_Attack"},
    {46, "Demolition"}, {47, "Bombtoss"}, {48, "Jump"}, {49, "FlyIdle"}, {50, "FlyLand"}, {51, "FlyLandIdle"},
    {52, "FlyLandDrop"}, {53, "HC_WIN"}, {54, "HC_LOSE"}, {55, "HC_DRAW"}, {56, "SHIELD_ON"},
    {57, "SHIELD_OFF"}, {58, "CA_Die"}, {59, "Deployed_CA_Die"}, {60, "Deployed_Die"}, {61, "FIRE_MOVE"},
    {62, "Fire_Die"}, {63, "Pound_Attack"}, {64, "Eat_Attack"}, {65, "Eaten_Die"}, {66, "Move by walking"},
    {67, "Move while crouched"}, {68, "Structure Open"}, {69, "Structure Hold"}, {70, "Structure Close"},
    {71, "Idle Crouch"}, {72, "Turn Left Crouch"}, {73, "Turn Right Crouch"}, {74, "Build"},
    {75, "Transition_Ownership"}, {76, "Self_Destruct"}, {77, "Attention"}, {78, "Celebrate"},
    {79, "Flinch_Left"}, {80, "Flinch_Right"}, {81, "Flinch_Front"}, {82, "Flinch_Back"},
    {83, "Attack_Flinch_Left"}, {84, "Attack_Flinch_Right"}, {85, "Attack_Flinch_Front"},
    {86, "Attack_Flinch_Back"}, {87, "Talk"}, {88, "Talk_Gesture"}, {89, "Talk_Question"}, {92, "Choke"},
    {93, "Choke_Die"}, {94, "Deploy Troopers"}, {95, "Rope Slide"}, {96, "Rope Land"}, {97, "Drop Rope"},
    {98, "Lift Rope"}, {99, "Alarm"}, {100, "Warning"}, {101, "Crushed"}, {102, "Power_Down"},
    {103, "Power_Up"}, {104, "SpinMove"}, {105, "Vorune_Revel_Begin"}, {106, "Vorune_Revel_Loop"},
    {107, "Vorune_Revel_End"}, {108, "Tessik_Throw"}, {109, "Tessik_Control"}, {110, "Tessik_Catch"},
    {111, "SwordSpin"}, {112, "Contaminate_Attack"}, {113, "Contaminate_Loop"}, {114, "Contaminate_Release"},
    {115, "Deployed_Walk"}, {116, "Pad_Build"}, {117, "Pad_Sell"}, {118, "Heal"},
};

// Registered as "ModelAnimType".
inline EnumConversionClass<ModelAnimType>* Create_ModelAnimType_Converter()
{
    return Create_Converter<EnumConversionClass<ModelAnimType>, ModelAnimType>("ModelAnimType",
                                                                               MODEL_ANIM_TYPE_WORDS);
}
