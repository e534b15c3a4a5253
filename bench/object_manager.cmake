qv_benchmark(object_manager ${CMAKE_CURRENT_SOURCE_DIR}/object_manager.cpp RTS)
