#pragma once
// Work the loading worker leaves for the main thread.
//
// While a battle loads, textures and meshes are read on a worker thread; their device
// work (and the deletion of textures released there) must happen on the main thread.
// They queue it here; the battle-load flow runs the queues on the main thread once the
// worker has finished: every queued call in order, then every queued delete in order.
// The queues are guarded by one lock, so either thread may queue at any time.

typedef void (*DeferredCallFunction)(void* object);

void Queue_Deferred_Call(DeferredCallFunction function, void* object);
void Queue_Deferred_Delete(DeferredCallFunction function, void* object);
void Run_Deferred_Calls();
// Drops every queued call whose object is this one (it is being destroyed).
void Cancel_Deferred_Calls(void* object);
