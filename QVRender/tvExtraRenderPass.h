#pragma once
// An extra render pass a hierarchical model offers the render context: a shader that
// draws the model's meshes once more (the game's occlusion outline, for one) in the
// phases of its mask, when the pass says it applies to the model in that context.
//
// The least interface until the game rendering layer is built: the applies-to test is
// the one virtual operation; the base applies everywhere.

#include "ROZuv/MultiList.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"
#include "tvGraphics/tvShaderInstance.h"

#include <cstdint>

class tvRenderContext;
class tvRenderable;

class tvExtraRenderPass : public RefCountClass, public MultiLinkedListMember
{
public:
    virtual bool Applies_To(tvRenderContext& context, tvRenderable* renderable)
    {
        (void)context;
        (void)renderable;
        return true;
    }

    void              Set_Shader(tvShaderInstance* shader) { Shader = shader; }
    tvShaderInstance* Get_Shader() const { return Shader.Get(); }
    void              Set_Phase_Mask(uint32_t mask) { PhaseMask = mask; }
    uint32_t          Get_Phase_Mask() const { return PhaseMask; }

private:
    SmartPtr<tvShaderInstance> Shader;      // draws the extra pass
    uint32_t                   PhaseMask = 0;   // the phases whose meshes it draws again
};
