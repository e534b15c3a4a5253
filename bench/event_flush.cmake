qv_benchmark(event_flush ${CMAKE_CURRENT_SOURCE_DIR}/event_flush.cpp RTS Events QVNet)
