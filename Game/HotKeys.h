#pragma once
// The developer hot keys and the promo screen as the key chain sees them so far: the
// main menu's keys, the in-game developer keys, End and F11 at the end of the chain.
//
// The least interface of the input chain until the hot keys are built.

#include "Game/Globals.h"

inline bool Promo_Screen_Shown = false;   // the trade-show promo screen is requested or shown

class HotKeysClass
{
public:
    virtual ~HotKeysClass() = default;
    // The main-menu group: every key is taken.
    virtual void Handle_Main_Menu_Key(int key) { (void)key; }
    // The in-game group; false while Debug_Keys_Enabled is clear or a dialog is up.
    virtual bool Handle_Debug_Hot_Key(int key) { (void)key; return false; }
    // The End key left over at the end of the chain.
    virtual void Handle_End_Key() {}
    // F11 at the end of the chain (only while Debug_Keys_Allowed).
    virtual void Toggle_Debug_Hot_Keys() { Debug_Keys_Enabled = !Debug_Keys_Enabled; }
    virtual void Hide_Promo_Screen() { Promo_Screen_Shown = false; }
};

inline HotKeysClass  DefaultHotKeys;
inline HotKeysClass* TheHotKeys = &DefaultHotKeys;

inline void Handle_Main_Menu_Key(int key) { TheHotKeys->Handle_Main_Menu_Key(key); }
inline bool Handle_Debug_Hot_Key(int key) { return TheHotKeys->Handle_Debug_Hot_Key(key); }
inline void Hide_Promo_Screen() { TheHotKeys->Hide_Promo_Screen(); }
