// The factories of every event class, one static instance each: building one
// registers it, so the receiver and the replay reader can make events by number.

#include "RTS/Events/ControlGroupEvent.h"
#include "RTS/Events/DebugEvent.h"
#include "RTS/Events/FrameInfoEvent.h"
#include "RTS/Events/FrameSyncEvent.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/PerformanceMetricsEvent.h"
#include "RTS/Events/SelectAllEvent.h"
#include "RTS/Events/SelectEvent.h"

namespace
{

EventFactoryClass<FrameInfoEventClass, EVENT_FRAME_INFO>                  FrameInfoFactory;
EventFactoryClass<MoveToPositionEventClass, EVENT_MOVE_TO_POSITION>       MoveToPositionFactory;
EventFactoryClass<SelectEventClass, EVENT_SELECT>                         SelectFactory;
EventFactoryClass<DebugEventClass, EVENT_DEBUG>                           DebugFactory;
EventFactoryClass<FrameSyncEventClass, EVENT_FRAME_SYNC>                  FrameSyncFactory;
EventFactoryClass<PerformanceMetricsEventClass, EVENT_PERFORMANCE_METRICS> PerformanceMetricsFactory;
EventFactoryClass<ControlGroupEventClass, EVENT_CONTROL_GROUP>            ControlGroupFactory;
EventFactoryClass<SelectAllEventClass, EVENT_SELECT_ALL>                  SelectAllFactory;

}   // namespace

void Link_Event_Factories()
{
}
