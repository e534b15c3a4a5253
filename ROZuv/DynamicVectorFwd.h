#pragma once
// Declares the growable vector without its bodies, for headers that only name it.
// The second argument is the heap that process-heap vectors draw from (see
// DynamicVector.h); nearly every vector keeps the default.

class ProcessHeapClass;

template <class T, class HeapType = ProcessHeapClass>
class DynamicVectorClass;
