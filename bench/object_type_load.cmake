qv_benchmark(object_type_load ${CMAKE_CURRENT_SOURCE_DIR}/object_type_load.cpp RTS)
