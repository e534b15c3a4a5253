qv_benchmark(object_service ${CMAKE_CURRENT_SOURCE_DIR}/object_service.cpp RTS)
