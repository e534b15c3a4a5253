#pragma once
// Small renderables and tasks for the scene-graph tests: a box renderable that counts
// how often it is asked for its bounds and queues one recording task per submit, and
// a task that logs its execution into a shared list of names.

#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "tvGraphics/tvRenderable.h"

#include <string>
#include <vector>

// Execution order of recording tasks, shared by every test of a program.
inline std::vector<std::string>& Executed_Tasks()
{
    static std::vector<std::string> names;
    return names;
}

class RecordingTask : public tvRenderTask
{
public:
    RecordingTask(tvRenderContext& context, tvRenderable* renderable, tvShaderInstance* shader, const AABoxClass* bounds,
                  std::string name, int prim = 0, int lit = 0, int index = 0)
        : tvRenderTask(context, renderable, shader, bounds), Name(std::move(name))
    {
        m_primVertexCount = prim;
        m_litVertexCount = lit;
        m_indexCount = index;
        ++Alive;
    }
    ~RecordingTask() override { --Alive; }
    void Execute(tvRenderContext&) override { Executed_Tasks().push_back(Name); }
    void Fill_Dynamic_Geometry(tvRenderContext&, int prim, int lit, int index) override
    {
        Filled.push_back(Name + " " + std::to_string(prim) + " " + std::to_string(lit) + " " + std::to_string(index));
    }

    std::string Name;
    static inline int                      Alive = 0;
    static inline std::vector<std::string> Filled;
};

class BoxRenderable : public tvRenderable
{
public:
    explicit BoxRenderable(std::string name = "box", AABoxClass box = AABoxClass(Vector3(-1, -1, -1), Vector3(1, 1, 1)))
        : Name(std::move(name)), Box(box) {}
    tvRenderable* Clone() const override { return new BoxRenderable(*this); }
    const char*   Get_Name() const override { return Name.c_str(); }
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override { ++BoundsCalls; box = Box; }
    void          Render_Think(float seconds) override { Thought += seconds; ++ThinkCalls; }
    void          Submit_Render_Tasks(tvRenderContext& context) override
    {
        if (!Should_Render(context)) return;
        ++Submits;
        Get_World_Bounds();
        for (int phase = 0; phase < PHASE_COUNT; ++phase) {
            if (((Phases >> phase) & 1u) && context.Is_Phase_Enabled(phase)) {
                context.Add_Render_Task(new RecordingTask(context, this, nullptr, &m_worldBounds, Name), phase);
            }
        }
    }
    bool Cast_Ray(LineSegmentCollisionTestStruct&) override { ++RayTests; return Hit; }

    std::string  Name;
    AABoxClass   Box;
    uint32_t     Phases = 1u << PHASE_OPAQUE;   // phases a submit queues one task into
    bool         Hit = false;
    mutable int  BoundsCalls = 0;
    int          Submits = 0;
    int          ThinkCalls = 0;
    int          RayTests = 0;
    float        Thought = 0.0f;
};
