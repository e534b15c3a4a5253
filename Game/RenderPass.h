#pragma once
// The render pass as the logo chain sees it so far: one full frame through the render
// pass, or one frame of the UI scene alone drawn straight to the screen, and the
// shell's two overlay scenes.
//
// The least interface until the render pass is built: nothing is drawn while there is
// no renderer; tests install a pass that looks at the scenes when a frame is drawn.

#include "QVRender/Scene2d.h"

class RenderPassClass
{
public:
    virtual ~RenderPassClass() = default;
    // One complete frame; advanced tells whether the simulation moved since the last.
    virtual void Render_Scene(bool advanced) { (void)advanced; }
    // Begin the scene, draw the UI scene, end the scene, flip.
    virtual void Draw_UI_Scene_Frame() {}
};

inline RenderPassClass  DefaultRenderPass;
inline RenderPassClass* TheRenderPass = &DefaultRenderPass;

inline void Render_Scene(bool advanced) { TheRenderPass->Render_Scene(advanced); }

// The shell's overlays: the UI scene (front end, in-game GUI) and the debug scene.
inline Scene2dClass  UISceneObject;
inline Scene2dClass  DebugSceneObject;
inline Scene2dClass* UIScene = &UISceneObject;
inline Scene2dClass* DebugScene = &DebugSceneObject;

// The font of the player list, made by the graphics start-up; null until then.
inline void* PlayerListDisplayFontPtr = nullptr;
