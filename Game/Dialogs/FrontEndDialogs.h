#pragma once
// The front-end dialogs as the shell sees them so far: whether the main menu and the
// game-options dialog are open, opening them, the version label, and the yes/no
// message box of the hot reload.
//
// The least interface of the window procedure, the input chain, the logo chain and the
// hot reload until the dialogs are built: each keeps only its open state, and the
// message box keeps its callback until a button closes it.

#include <string>

// Called with the button that closed the box: 1 left, 2 centre, 3 right, 0 closed.
typedef void (*MessageBoxCallbackType)(int button);

class FrontEndDialogsClass
{
public:
    virtual ~FrontEndDialogsClass() = default;

    virtual void Open_Main_Menu() { Main_Menu_Open = true; }
    virtual void Close_Main_Menu(bool close) { (void)close; Main_Menu_Open = false; }
    virtual bool Is_Main_Menu_Open() const { return Main_Menu_Open; }
    virtual void Open_Game_Options_Dialog() { Game_Options_Open = true; }
    virtual bool Is_Game_Options_Open() const { return Game_Options_Open; }
    virtual void Reposition_Version_Label() {}

    // Shows a box; the button texts are game-text ids, an empty one hides its button.
    virtual void Show_Message_Box(MessageBoxCallbackType callback, const std::string& title_id,
                                  const std::string& left_id, const std::string& centre_id,
                                  const std::string& right_id, const std::wstring& text)
    {
        (void)title_id; (void)left_id; (void)centre_id; (void)right_id; (void)text;
        Box_Callback = callback;
        Box_Active = true;
    }
    virtual bool Is_Message_Box_Active() const { return Box_Active; }
    // Closes the box and calls its callback with the button.
    virtual void Close_Message_Box(int button)
    {
        if (!Box_Active) return;
        Box_Active = false;
        MessageBoxCallbackType callback = Box_Callback;
        Box_Callback = nullptr;
        if (callback != nullptr) callback(button);
    }

private:
    bool Main_Menu_Open = false;
    bool Game_Options_Open = false;
    bool Box_Active = false;
    MessageBoxCallbackType Box_Callback = nullptr;
};

inline FrontEndDialogsClass  DefaultFrontEndDialogs;
inline FrontEndDialogsClass* TheFrontEndDialogs = &DefaultFrontEndDialogs;

inline void Open_Main_Menu() { TheFrontEndDialogs->Open_Main_Menu(); }
inline bool Is_Main_Menu_Open() { return TheFrontEndDialogs->Is_Main_Menu_Open(); }
inline void Open_Game_Options_Dialog() { TheFrontEndDialogs->Open_Game_Options_Dialog(); }
inline bool Is_Game_Options_Open() { return TheFrontEndDialogs->Is_Game_Options_Open(); }
inline void Reposition_Version_Label() { TheFrontEndDialogs->Reposition_Version_Label(); }
inline bool Is_Message_Box_Active() { return TheFrontEndDialogs->Is_Message_Box_Active(); }
inline void Close_Message_Box(int button) { TheFrontEndDialogs->Close_Message_Box(button); }
inline void Show_Message_Box(MessageBoxCallbackType callback, const std::string& title_id,
                             const std::string& left_id, const std::string& centre_id,
                             const std::string& right_id, const std::wstring& text)
{
    TheFrontEndDialogs->Show_Message_Box(callback, title_id, left_id, centre_id, right_id, text);
}
