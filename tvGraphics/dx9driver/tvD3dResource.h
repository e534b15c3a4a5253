#pragma once
// Device objects that do not survive a device reset.
//
// Render targets, depth buffers and compiled effects live in the device's default
// pool, which a reset wipes. Each such engine object derives from tvD3dResource,
// which links it into one global list for its whole life. Before a reset the device
// manager asks every member to let go of its device objects (Release_All), after a
// successful reset to create them again (Restore_All), newest first both times; at
// shutdown the members still alive are reported as leaks.
//
// The list is intrusive and owns nothing. Device thread only; no lock.

class tvD3dResource
{
public:
    tvD3dResource();                           // links at the head
    tvD3dResource(const tvD3dResource&);       // a copy is a new member; links are never copied
    tvD3dResource& operator=(const tvD3dResource&) { return *this; }
    virtual ~tvD3dResource();                  // unlinks

    // Give up every default-pool device object / create them again from the stored
    // parameters. The base versions do nothing and succeed.
    virtual bool Release_Resource() { return true; }
    virtual bool Restore_Resource() { return true; }

    // Walk the whole list, newest first; true only when every member succeeded.
    static bool Release_All();
    static bool Restore_All();
    // One debug-log line per member still alive, head first; the count.
    static int  Report_Leaks();

    // Names of device states for the frame log ("" for unnamed values).
    static const char* Get_Render_State_Name(unsigned value);
    static const char* Get_Texture_Stage_State_Name(unsigned value);
    static const char* Get_Sampler_State_Name(unsigned value);

    tvD3dResource* Get_Next_Resource() const { return m_nextResource; }
    tvD3dResource* Get_Prev_Resource() const { return m_prevResource; }
    static tvD3dResource* Get_First_Resource() { return _FirstResource; }

private:
    void Link();
    void Unlink();

    tvD3dResource* m_nextResource;   // next (older) member; null at the tail
    tvD3dResource* m_prevResource;   // previous (newer) member; null at the head

    static tvD3dResource* _FirstResource;   // the most recently constructed member
};
